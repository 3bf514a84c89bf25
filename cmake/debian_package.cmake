# `cpack -G DEB` in a build folder makes shelvix_<version>-1_<arch>.deb: the
# prefix tree under /usr (the bundles in lib/vst3, lib/lv2 and lib/clap, the
# tool, its manual page and completion), with the documentation Debian asks
# for in share/doc/shelvix: copyright in the machine-readable form (LICENSE's
# text, so LICENSE itself stays out), changelog.Debian.gz, changelog.gz and
# README. Depends comes from the binaries through dpkg-shlibdeps
# (cmake/package_binaries.cmake). Included by
# cmake/install.cmake before CPack.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
set(SHELVIX_MAINTAINER "Velkaran <packages@velkaran.example>")

# The license as a copyright paragraph's text: every line indented, an empty
# line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " SHELVIX_LICENSE_TEXT " ${license}")
set(package_docs ${PROJECT_BINARY_DIR}/package-docs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${package_docs}/copyright @ONLY)

add_custom_command(OUTPUT ${package_docs}/changelog.Debian.gz ${package_docs}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${package_docs}/changelog.Debian.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${package_docs}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Compressing the changelogs of the Debian package"
  VERBATIM)
add_custom_target(shelvix_package_docs ALL DEPENDS ${package_docs}/changelog.Debian.gz ${package_docs}/changelog.gz)
# Only in the package: `cmake --install` and the archives keep LICENSE.
install(FILES ${package_docs}/copyright ${package_docs}/changelog.Debian.gz ${package_docs}/changelog.gz
        DESTINATION "\${SHELVIX_DOC_DESTINATION}" COMPONENT debian EXCLUDE_FROM_ALL)

if(SHELVIX_ARCH STREQUAL "x86_64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(SHELVIX_ARCH STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SHELVIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-order low-shelf filter plug-in (VST 3, LV2, CLAP)")
# (CPack puts the summary above this as the Description's first line.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Shelvix is a first-order low-shelf filter on one mono channel with two
automatable parameters, Cutoff (20 Hz to 20 kHz) and Gain (-20 dB to
+20 dB), built from one engine as a VST 3, an LV2 and a CLAP plug-in.")
if(TARGET shelvix-host)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
The package also holds shelvix-host, a command-line host that renders audio
files through the plug-in, measures and draws its frequency response and
describes its module.")
  # PNG pictures of the response are drawn through rsvg-convert.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS librsvg2-bin)
endif()
# One package of every component but the license (the copyright file holds it).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL bundle tool docs manual debian)
set(CPACK_SHELVIX_STRIP "${CMAKE_STRIP}")
# Where dpkg-shlibdeps finds the C library of a cross build.
if(CMAKE_CROSSCOMPILING)
  list(TRANSFORM CMAKE_FIND_ROOT_PATH APPEND /lib OUTPUT_VARIABLE CPACK_SHELVIX_LIBRARY_FOLDERS)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_generators.cmake)

# The package of a release build, made, unpacked, checked by lintian and
# installed and removed on a scratch root.
if(SHELVIX_TESTS AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT SHELVIX_SANITIZE)
  add_test(NAME package.deb_installs_the_plugins_and_the_tool_and_removes_them_cleanly
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/package_test.sh ${PROJECT_BINARY_DIR}
            ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} ${CPACK_SHELVIX_LIBRARY_FOLDERS})
  set_tests_properties(package.deb_installs_the_plugins_and_the_tool_and_removes_them_cleanly
    PROPERTIES LABELS "package;install" TIMEOUT 300)
endif()
