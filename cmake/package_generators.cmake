# Read by cpack once per generator: what only the Debian package does.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Strips the staged binaries and sets Depends from them (the bundles are
  # installed as folders, which CPACK_STRIP_FILES would skip).
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_binaries.cmake)
endif()
