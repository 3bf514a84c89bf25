# cpack in a Windows build makes what Windows users install: the installer
# shelvix-<version>-x86_64-win.msi, built by wixl (msitools) from
# packaging/windows/shelvix.wxs, and a zip of the same files laid out as they
# install. Both are made by cmake/windows_installer.cmake from the staged
# install tree, so every VST 3 bundle and CLAP file the install rules put at
# the prefix's top goes in. Include from cmake/install.cmake before CPack.
find_program(SHELVIX_WIXL wixl)
if(NOT SHELVIX_WIXL)
  message(STATUS "wixl (Debian package wixl) not found: cpack makes the zip but no MSI")
endif()

# Who the product is, as metadata/identity.h declares it.
file(STRINGS ${PROJECT_SOURCE_DIR}/metadata/identity.h identity REGEX "^inline constexpr char data")
foreach(line IN LISTS identity)
  if(line MATCHES "data([A-Za-z]+)\\[\\] = \"([^\"]*)\"")
    set(CPACK_SHELVIX_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()

set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows_installer.cmake)
set(CPACK_SHELVIX_WIXL "${SHELVIX_WIXL}")
set(CPACK_SHELVIX_WINDOWS_SOURCES ${PROJECT_SOURCE_DIR}/packaging/windows)
# The same for every version, for ever: Windows Installer finds the installed
# version by it. Every other GUID is derived from it.
set(CPACK_SHELVIX_UPGRADE_CODE 6B1E5C52-7F0A-4C47-9D3E-2A8F1B6C0D91)
