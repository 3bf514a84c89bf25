# Contents/Resources/moduleinfo.json of the bundle, written by a small
# generator from the class data (vst3/class_data.h). The generator runs on
# the build machine: in a cross build (the Windows DLL) it is compiled with the
# build machine's compiler, so no target code is ever run to describe it.
# Include after cmake/vst3.cmake; building `shelvix` writes the file.
include_guard(GLOBAL)

set(SHELVIX_MODULEINFO_GENERATOR_SOURCES
  tools/moduleinfo/generate_moduleinfo.cpp
  tools/moduleinfo/class_data_description.cpp
  tools/moduleinfo/moduleinfo_json.cpp
  tools/moduleinfo/module_description.cpp
  tools/moduleinfo/cid_text.cpp
  tools/moduleinfo/utf16_text.cpp)

# Adds the target <module_target>_moduleinfo, which writes the file into
# bundle_dir from the class data of the edition (0 mono, 1 multichannel),
# and makes the module target depend on it.
function(shelvix_add_moduleinfo module_target bundle_dir multichannel)
  get_filename_component(bundle_name ${bundle_dir} NAME_WE)
  set(json ${bundle_dir}/Contents/Resources/moduleinfo.json)
  set(sources ${SHELVIX_MODULEINFO_GENERATOR_SOURCES})
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)

  if(CMAKE_CROSSCOMPILING)
    set(SHELVIX_HOST_CXX c++ CACHE STRING "C++ compiler of the build machine, for build-time generators")
    set(generator ${PROJECT_BINARY_DIR}/build-machine/generate_moduleinfo_${multichannel})
    file(GLOB headers ${PROJECT_SOURCE_DIR}/tools/moduleinfo/*.h ${PROJECT_SOURCE_DIR}/vst3/abi/*.h)
    add_custom_command(OUTPUT ${generator}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/build-machine
      COMMAND ${SHELVIX_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} -DSHELVIX_VST3_MULTICHANNEL=${multichannel}
              ${sources} -o ${generator}
      DEPENDS ${sources} ${headers} ${PROJECT_SOURCE_DIR}/vst3/class_data.h ${PROJECT_SOURCE_DIR}/vst3/edition.h
              ${PROJECT_SOURCE_DIR}/metadata/identity.h
      COMMENT "Building the moduleinfo generator for the build machine"
      VERBATIM)
    set(generator_command ${generator})
    set(generator_depends ${generator})
  else()
    find_package(nlohmann_json 3 QUIET)
    if(NOT nlohmann_json_FOUND)
      message(WARNING "nlohmann-json not found: the bundle gets no moduleinfo.json")
      return()
    endif()
    set(generator ${module_target}_moduleinfo_generator)
    add_executable(${generator} ${sources})
    target_include_directories(${generator} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${generator} PRIVATE SHELVIX_VST3_MULTICHANNEL=${multichannel})
    target_link_libraries(${generator} PRIVATE nlohmann_json::nlohmann_json)
    set(generator_command $<TARGET_FILE:${generator}>)
    set(generator_depends ${generator})
  endif()

  add_custom_command(OUTPUT ${json}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Resources
    COMMAND ${generator_command} ${bundle_name} ${json}
    DEPENDS ${generator_depends}
    COMMENT "Writing ${bundle_name}.vst3/Contents/Resources/moduleinfo.json"
    VERBATIM)
  add_custom_target(${module_target}_moduleinfo ALL DEPENDS ${json})
  add_dependencies(${module_target} ${module_target}_moduleinfo)
endfunction()

shelvix_add_moduleinfo(shelvix ${SHELVIX_BUNDLE_DIR} 0)
shelvix_add_moduleinfo(shelvix_stereo ${SHELVIX_STEREO_BUNDLE_DIR} 1)
