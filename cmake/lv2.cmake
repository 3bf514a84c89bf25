# The same engine as an LV2 plug-in, in the bundle shelvix.lv2:
#   shelvix.lv2/manifest.ttl, shelvix.lv2/shelvix.ttl, shelvix.lv2/shelvix-stereo.ttl
#                                                       (generated from metadata/ and lv2/plugin_data.h)
#   shelvix.lv2/shelvix.so                              (Linux; shelvix.dll on Windows)
# Include after cmake/module_flags.cmake; cmake/lv2_install.cmake installs the bundle.
include_guard(GLOBAL)

# LV2's own headers (Debian's lv2-dev) are header-only and platform-free; a
# cross build takes them from the build machine through a folder that holds
# nothing else, so that no other header of the build machine is found.
find_path(SHELVIX_LV2_HEADERS lv2/core/lv2.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT SHELVIX_LV2_HEADERS)
  message(WARNING "LV2 headers not found (apt-get install lv2-dev): no shelvix.lv2")
  return()
endif()
set(lv2_include ${PROJECT_BINARY_DIR}/lv2-include)
file(MAKE_DIRECTORY ${lv2_include})
file(CREATE_LINK ${SHELVIX_LV2_HEADERS}/lv2 ${lv2_include}/lv2 SYMBOLIC)

set(SHELVIX_LV2_BUNDLE_DIR ${PROJECT_BINARY_DIR}/shelvix.lv2)

add_library(shelvix_lv2 MODULE lv2/shelf_plugin.cpp $<TARGET_OBJECTS:shelvix_metadata>)
target_include_directories(shelvix_lv2 PRIVATE ${PROJECT_SOURCE_DIR} ${lv2_include})
target_link_libraries(shelvix_lv2 PRIVATE shelvix_dsp shelvix_module_flags)
set_target_properties(shelvix_lv2 PROPERTIES OUTPUT_NAME shelvix PREFIX "" LINKER_LANGUAGE C
  LIBRARY_OUTPUT_DIRECTORY ${SHELVIX_LV2_BUNDLE_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${SHELVIX_LV2_BUNDLE_DIR})
if(WIN32)
  set_target_properties(shelvix_lv2 PROPERTIES SUFFIX ".dll")
  target_link_options(shelvix_lv2 PRIVATE -static-libgcc)
elseif(APPLE)
  set_target_properties(shelvix_lv2 PROPERTIES SUFFIX ".dylib")
else()
  set_target_properties(shelvix_lv2 PROPERTIES SUFFIX ".so")
  shelvix_link_linux_module(shelvix_lv2 ${PROJECT_SOURCE_DIR}/cmake/lv2_exports.map)
endif()

# The Turtle generator runs on the build machine (compiled with its compiler
# in a cross build, as the moduleinfo generator is).
set(lv2ttl_sources tools/lv2ttl/generate_lv2_ttl.cpp tools/lv2ttl/turtle.cpp)
list(TRANSFORM lv2ttl_sources PREPEND ${PROJECT_SOURCE_DIR}/)
if(CMAKE_CROSSCOMPILING)
  set(SHELVIX_HOST_CXX c++ CACHE STRING "C++ compiler of the build machine, for build-time generators")
  set(lv2ttl_generator ${PROJECT_BINARY_DIR}/build-machine/generate_lv2_ttl)
  add_custom_command(OUTPUT ${lv2ttl_generator}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/build-machine
    COMMAND ${SHELVIX_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${lv2ttl_sources} -o ${lv2ttl_generator}
    DEPENDS ${lv2ttl_sources} ${PROJECT_SOURCE_DIR}/tools/lv2ttl/turtle.h ${PROJECT_SOURCE_DIR}/lv2/plugin_data.h
            ${PROJECT_SOURCE_DIR}/metadata/parameters.h ${PROJECT_SOURCE_DIR}/metadata/identity.h
            ${PROJECT_SOURCE_DIR}/engine/engine_parameters.h
    COMMENT "Building the LV2 Turtle generator for the build machine"
    VERBATIM)
  set(lv2ttl_command ${lv2ttl_generator})
  set(lv2ttl_depends ${lv2ttl_generator})
else()
  add_executable(shelvix_lv2_ttl_generator ${lv2ttl_sources})
  target_include_directories(shelvix_lv2_ttl_generator PRIVATE ${PROJECT_SOURCE_DIR})
  set(lv2ttl_command $<TARGET_FILE:shelvix_lv2_ttl_generator>)
  set(lv2ttl_depends shelvix_lv2_ttl_generator)
endif()

set(lv2ttl_files ${SHELVIX_LV2_BUNDLE_DIR}/manifest.ttl ${SHELVIX_LV2_BUNDLE_DIR}/shelvix.ttl
  ${SHELVIX_LV2_BUNDLE_DIR}/shelvix-stereo.ttl)
add_custom_command(OUTPUT ${lv2ttl_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SHELVIX_LV2_BUNDLE_DIR}
  COMMAND ${lv2ttl_command} ${SHELVIX_LV2_BUNDLE_DIR} $<TARGET_FILE_NAME:shelvix_lv2>
  DEPENDS ${lv2ttl_depends}
  COMMENT "Writing shelvix.lv2/manifest.ttl, shelvix.ttl and shelvix-stereo.ttl"
  VERBATIM)
add_custom_target(shelvix_lv2_ttl ALL DEPENDS ${lv2ttl_files})
add_dependencies(shelvix_lv2 shelvix_lv2_ttl)
