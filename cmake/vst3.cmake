# The VST 3 plug-in module, placed in the standard bundle:
#   shelvix.vst3/Contents/<arch>-linux/shelvix.so       (Linux)
#   shelvix.vst3/Contents/x86_64-win/shelvix.vst3      (Windows, the DLL named as the bundle)
#   shelvix.vst3/Contents/MacOS/shelvix                 (macOS)

set(SHELVIX_MODULE_SOURCES
  vst3/factory.cpp
  vst3/processor.cpp
  vst3/processor_params.cpp
  vst3/processor_process.cpp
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

# The module's code as objects, so that the platform's bundle and any test or
# fuzzer that wants the code linked in are built from the same compilation.
add_library(shelvix_module_objects OBJECT ${SHELVIX_MODULE_SOURCES})
target_link_libraries(shelvix_module_objects PUBLIC shelvix_core shelvix_metadata shelvix_dsp shelvix_module_flags)
set_target_properties(shelvix_module_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(NOT APPLE)
  # The macOS hooks share everything else with Linux; compile them here too so
  # that a change that breaks them shows on every build.
  add_library(shelvix_macos_exports_check OBJECT vst3/module_exports_macos.cpp)
  target_link_libraries(shelvix_macos_exports_check PRIVATE shelvix_module_flags)
  target_include_directories(shelvix_macos_exports_check PRIVATE ${PROJECT_SOURCE_DIR})
endif()

add_library(shelvix MODULE $<TARGET_OBJECTS:shelvix_module_objects> $<TARGET_OBJECTS:shelvix_core>
                           $<TARGET_OBJECTS:shelvix_metadata>)
target_link_libraries(shelvix PRIVATE shelvix_module_flags)
# Linked by the C driver: the module needs no C++ runtime library.
set_target_properties(shelvix PROPERTIES LINKER_LANGUAGE C PREFIX "")

if(WIN32)
  set_target_properties(shelvix PROPERTIES SUFFIX ".vst3"
    LIBRARY_OUTPUT_DIRECTORY ${SHELVIX_BUNDLE_DIR}/Contents/${SHELVIX_BUNDLE_ARCH_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${SHELVIX_BUNDLE_DIR}/Contents/${SHELVIX_BUNDLE_ARCH_DIR})
  target_link_options(shelvix PRIVATE -static-libgcc -Wl,--exclude-all-symbols)
elseif(APPLE)
  set_target_properties(shelvix PROPERTIES SUFFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${SHELVIX_BUNDLE_DIR}/Contents/MacOS)
  target_link_options(shelvix PRIVATE
    -Wl,-exported_symbols_list,${PROJECT_SOURCE_DIR}/cmake/macos_exports.txt)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Info.plist.in ${SHELVIX_BUNDLE_DIR}/Contents/Info.plist @ONLY)
  file(WRITE ${SHELVIX_BUNDLE_DIR}/Contents/PkgInfo "BNDL????")
else()
  set_target_properties(shelvix PROPERTIES SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${SHELVIX_BUNDLE_DIR}/Contents/${SHELVIX_BUNDLE_ARCH_DIR})
  shelvix_link_linux_module(shelvix ${PROJECT_SOURCE_DIR}/cmake/linux_exports.map)
endif()

file(MAKE_DIRECTORY ${SHELVIX_BUNDLE_DIR}/Contents/Resources)
set(SHELVIX_MODULE_FILE $<TARGET_FILE:shelvix>)
