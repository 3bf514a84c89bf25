# Run by cpack on the staged tree of the Debian package before it packs:
# strips every ELF file as Debian's dh_strip does, keeping the dynamic symbols
# a host looks up (with the build's strip, the cross one in a cross build),
# and sets Depends from what dpkg-shlibdeps says those files need. In a cross
# build dpkg-shlibdeps finds the C library under the toolchain's root, whose
# cross package names it with its architecture (libc6:arm64), as a package of
# that architecture names it plainly.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(binaries "")
foreach(file IN LISTS staged)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_SHELVIX_STRIP}" --remove-section=.comment --remove-section=.note
                            --strip-unneeded "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${file}")
    endif()
    list(APPEND binaries "${file}")
  endif()
endforeach()

set(search "")
foreach(folder IN LISTS CPACK_SHELVIX_LIBRARY_FOLDERS)
  list(APPEND search "-l${folder}")
endforeach()
# dpkg-shlibdeps wants a debian/control beside it.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps ${search} -O ${binaries}
                WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE failed
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
endif()
string(REGEX REPLACE "^.*Depends=" "" depends "${found}")
string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
