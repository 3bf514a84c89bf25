# `cmake --install`: shelvix-host into the prefix's bin, the plug-in bundles
# into the folders hosts search.
#
# Without a prefix (none given when configuring, none to `cmake --install`)
# the install is the user's own, with folders resolved when it runs:
# ~/.local/bin for the tool and the user's plug-in folder for each bundle
# (~/.vst3 on Linux, ~/Library/Audio/Plug-Ins/VST3 on macOS). With a prefix
# everything goes under it: PREFIX/bin, PREFIX/lib/vst3 (where hosts look in
# /usr and /usr/local), PREFIX/share/doc/shelvix. DESTDIR applies to either.
#
# Another plug-in format adds its bundle with
#   shelvix_install_bundle(<folder> <user folder under HOME> <folder under the prefix>)
# or a plug-in that is one file (executable, 0755) with
#   shelvix_install_plugin_file(<file> <user folder under HOME> <folder under the prefix>)
set(SHELVIX_UNCHOSEN_PREFIX "per-user (resolved at install time)")
# (Build folders configured before kept ~/.vst3 as the prefix, which would
# now put bin/ inside the plug-in folder.)
if((CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.vst3") AND NOT WIN32)
  set(CMAKE_INSTALL_PREFIX "${SHELVIX_UNCHOSEN_PREFIX}" CACHE PATH "Install prefix" FORCE)
endif()

# Runs first in the install script: picks the mode and sets the destinations
# the rules below use, relative to CMAKE_INSTALL_PREFIX.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"${SHELVIX_UNCHOSEN_PREFIX}\")
    if(NOT DEFINED ENV{HOME} OR \"\$ENV{HOME}\" STREQUAL \"\")
      message(FATAL_ERROR \"HOME is not set: give the install a prefix, e.g. cmake --install build/release --prefix /usr/local\")
    endif()
    set(CMAKE_INSTALL_PREFIX \"\$ENV{HOME}\")
    set(SHELVIX_PER_USER TRUE)
    set(SHELVIX_BIN_DESTINATION .local/bin)
    set(SHELVIX_DOC_DESTINATION .local/share/doc/shelvix)
  else()
    set(SHELVIX_PER_USER FALSE)
    set(SHELVIX_BIN_DESTINATION bin)
    set(SHELVIX_DOC_DESTINATION share/doc/shelvix)
  endif()
" ALL_COMPONENTS)

# Sets, when the install runs, where a plug-in named `name` goes.
function(shelvix_plugin_destination name user_folder prefix_folder)
  install(CODE "
    if(SHELVIX_PER_USER)
      set(SHELVIX_BUNDLE_DESTINATION \"${user_folder}\")
    else()
      set(SHELVIX_BUNDLE_DESTINATION \"${prefix_folder}\")
    endif()
    message(STATUS \"${name} goes to \${CMAKE_INSTALL_PREFIX}/\${SHELVIX_BUNDLE_DESTINATION}\")
  " COMPONENT bundle)
endfunction()

function(shelvix_install_bundle folder user_folder prefix_folder)
  get_filename_component(name "${folder}" NAME)
  shelvix_plugin_destination(${name} "${user_folder}" "${prefix_folder}")
  install(DIRECTORY ${folder} DESTINATION "\${SHELVIX_BUNDLE_DESTINATION}" USE_SOURCE_PERMISSIONS COMPONENT bundle)
endfunction()

function(shelvix_install_plugin_file file user_folder prefix_folder)
  get_filename_component(name "${file}" NAME)
  shelvix_plugin_destination(${name} "${user_folder}" "${prefix_folder}")
  install(PROGRAMS ${file} DESTINATION "\${SHELVIX_BUNDLE_DESTINATION}" COMPONENT bundle)
endfunction()

foreach(bundle ${SHELVIX_BUNDLE_DIR} ${SHELVIX_STEREO_BUNDLE_DIR})
  if(WIN32)
    shelvix_install_bundle(${bundle} . .)
  elseif(APPLE)
    shelvix_install_bundle(${bundle} Library/Audio/Plug-Ins/VST3 Library/Audio/Plug-Ins/VST3)
  else()
    shelvix_install_bundle(${bundle} .vst3 lib/vst3)
  endif()
endforeach()
if(TARGET shelvix-host)
  install(TARGETS shelvix-host RUNTIME DESTINATION "\${SHELVIX_BIN_DESTINATION}" COMPONENT tool)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION "\${SHELVIX_DOC_DESTINATION}" COMPONENT docs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION "\${SHELVIX_DOC_DESTINATION}" COMPONENT license)

# The rules above at work: installs into temporary folders.
if(SHELVIX_TESTS AND TARGET shelvix-host)
  add_test(NAME shelvix_install
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/install_test.sh ${PROJECT_BINARY_DIR} ${SHELVIX_UNCHOSEN_PREFIX})
  add_test(NAME shelvix_uninstall
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/uninstall_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(shelvix_install shelvix_uninstall PROPERTIES LABELS "tool;install")
endif()

# CPack: one .tar.gz and one .zip holding the prefix tree above (bin,
# lib/vst3, share/doc/shelvix), to unpack into /usr/local or any prefix; on
# Windows the MSI and a zip laid out as it installs (windows_package.cmake).
set(CPACK_PACKAGE_NAME shelvix)
set(CPACK_PACKAGE_VENDOR Velkaran)
set(CPACK_GENERATOR TGZ ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_SYSTEM_NAME ${SHELVIX_ARCH}-win)
elseif(APPLE)
  set(CPACK_SYSTEM_NAME macos)
else()
  set(CPACK_SYSTEM_NAME ${SHELVIX_ARCH}-linux)
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME shelvix-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
include(CPack)

# `cmake --build BUILD --target uninstall` takes back the last install from
# the build folder.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what the last install from ${PROJECT_BINARY_DIR} put in place"
  VERBATIM)
