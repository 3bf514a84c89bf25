# GoogleTest for the cross builds (Windows, 64-bit ARM Linux): Debian ships it
# for neither, so it is compiled here from Debian's source package
# (googletest). Provides GTest::gtest, GTest::gtest_main, GTest::gmock and
# GTest::gmock_main, as find_package(GTest) does on Linux.
set(SHELVIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
if(NOT EXISTS ${SHELVIX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${SHELVIX_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${SHELVIX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
