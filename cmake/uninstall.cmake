# Removes what the last `cmake --install` from a build folder put in place,
# as the folder's install_manifest.txt lists it, and the folders of the
# bundles (shelvix.vst3, shelvix.lv2) that this leaves empty:
#   cmake --build BUILD --target uninstall       (with sudo for an install under /usr/local)
#   cmake -DMANIFEST=FILE -P cmake/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no ${MANIFEST}: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" files)
set(removed 0)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    file(REMOVE "${file}")
    math(EXPR removed "${removed} + 1")
  endif()
  # A bundle's folders, innermost first, once nothing is left in them (the
  # plug-in folders such as ~/.vst3 stay).
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/[^/.][^/]*\\.(vst3|lv2)(/|$)" AND IS_DIRECTORY "${folder}")
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
message(STATUS "Removed ${removed} installed files listed in ${MANIFEST}")
