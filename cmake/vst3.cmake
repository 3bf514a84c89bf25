# The VST 3 plug-in modules, each placed in the standard bundle, for the mono
# edition (shelvix) and the multichannel one (shelvix-stereo):
#   shelvix.vst3/Contents/<arch>-linux/shelvix.so       (Linux)
#   shelvix.vst3/Contents/x86_64-win/shelvix.vst3      (Windows, the DLL named as the bundle)
#   shelvix.vst3/Contents/MacOS/shelvix                 (macOS)

set(SHELVIX_MODULE_SOURCES
  vst3/factory.cpp
  vst3/processor.cpp
  vst3/processor_params.cpp
  vst3/processor_process.cpp
  vst3/processor_points.cpp
  vst3/processor_state.cpp
  vst3/state_read.cpp
  vst3/controller.cpp
  vst3/parameter_text_utf16.cpp)
if(WIN32)
  list(APPEND SHELVIX_MODULE_SOURCES vst3/module_windows.cpp)
elseif(APPLE)
  list(APPEND SHELVIX_MODULE_SOURCES vst3/module_posix.cpp vst3/module_exports_macos.cpp)
else()
  list(APPEND SHELVIX_MODULE_SOURCES vst3/module_posix.cpp vst3/module_exports_linux.cpp)
endif()

# Builds one edition's bundle from the same sources: target `target`, the
# module named `name` in `bundle_dir`, SHELVIX_VST3_MULTICHANNEL set to
# `multichannel` (vst3/edition.h). The module's code is kept as objects
# (target <target>_module_objects), so that the platform's bundle and any
# test or fuzzer that wants the code linked in are built from the same
# compilation.
function(shelvix_add_vst3_bundle target name bundle_dir multichannel)
  add_library(${target}_module_objects OBJECT ${SHELVIX_MODULE_SOURCES})
  target_link_libraries(${target}_module_objects PUBLIC shelvix_core shelvix_metadata shelvix_dsp shelvix_module_flags)
  target_compile_definitions(${target}_module_objects PUBLIC SHELVIX_VST3_MULTICHANNEL=${multichannel})
  set_target_properties(${target}_module_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)

  add_library(${target} MODULE $<TARGET_OBJECTS:${target}_module_objects> $<TARGET_OBJECTS:shelvix_core>
                               $<TARGET_OBJECTS:shelvix_metadata>)
  target_link_libraries(${target} PRIVATE shelvix_module_flags)
  # Linked by the C driver: the module needs no C++ runtime library.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C PREFIX "" OUTPUT_NAME ${name})

  if(WIN32)
    set_target_properties(${target} PROPERTIES SUFFIX ".vst3"
      LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/${SHELVIX_BUNDLE_ARCH_DIR}
      RUNTIME_OUTPUT_DIRECTORY ${bundle_dir}/Contents/${SHELVIX_BUNDLE_ARCH_DIR})
    target_link_options(${target} PRIVATE -static-libgcc -Wl,--exclude-all-symbols)
  elseif(APPLE)
    set_target_properties(${target} PROPERTIES SUFFIX ""
      LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/MacOS)
    target_link_options(${target} PRIVATE
      -Wl,-exported_symbols_list,${PROJECT_SOURCE_DIR}/cmake/macos_exports.txt)
    set(SHELVIX_BUNDLE_NAME ${name})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Info.plist.in ${bundle_dir}/Contents/Info.plist @ONLY)
    file(WRITE ${bundle_dir}/Contents/PkgInfo "BNDL????")
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so"
      LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/${SHELVIX_BUNDLE_ARCH_DIR})
    shelvix_link_linux_module(${target} ${PROJECT_SOURCE_DIR}/cmake/linux_exports.map)
  endif()

  file(MAKE_DIRECTORY ${bundle_dir}/Contents/Resources)
endfunction()

shelvix_add_vst3_bundle(shelvix shelvix ${SHELVIX_BUNDLE_DIR} 0)
shelvix_add_vst3_bundle(shelvix_stereo shelvix-stereo ${SHELVIX_STEREO_BUNDLE_DIR} 1)

if(NOT APPLE)
  # The macOS hooks share everything else with Linux; compile them here too so
  # that a change that breaks them shows on every build.
  add_library(shelvix_macos_exports_check OBJECT vst3/module_exports_macos.cpp)
  target_link_libraries(shelvix_macos_exports_check PRIVATE shelvix_module_flags)
  target_include_directories(shelvix_macos_exports_check PRIVATE ${PROJECT_SOURCE_DIR})
endif()

set(SHELVIX_MODULE_FILE $<TARGET_FILE:shelvix>)
set(SHELVIX_STEREO_MODULE_FILE $<TARGET_FILE:shelvix_stereo>)
