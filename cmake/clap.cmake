# The same engine as a CLAP plug-in: one file, shelvix.clap, in the build
# folder (an ELF shared object on Linux, a DLL on Windows) that exports only
# clap_entry. Include after cmake/module.cmake; cmake/clap_install.cmake
# installs it. macOS wants a bundle, which is not set up.
include_guard(GLOBAL)

if(APPLE)
  message(STATUS "The CLAP plug-in is not built on macOS (its bundle is not set up)")
  return()
endif()

add_library(shelvix_clap MODULE
  clap/entry.cpp
  clap/factory.cpp
  clap/shelf_plugin.cpp
  clap/plugin_process.cpp
  clap/param_events.cpp
  clap/plugin_params.cpp
  clap/plugin_state.cpp
  clap/plugin_audio_ports.cpp
  clap/plugin_extensions.cpp
  clap/value_handover.cpp
  clap/param_text.cpp
  $<TARGET_OBJECTS:shelvix_core>
  $<TARGET_OBJECTS:shelvix_metadata>)
target_include_directories(shelvix_clap PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(shelvix_clap PRIVATE shelvix_dsp shelvix_module_flags)
# Linked by the C driver: the module needs no C++ runtime library.
set_target_properties(shelvix_clap PROPERTIES OUTPUT_NAME shelvix PREFIX "" SUFFIX ".clap" LINKER_LANGUAGE C
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
if(WIN32)
  target_link_options(shelvix_clap PRIVATE -static-libgcc -Wl,--exclude-all-symbols)
else()
  shelvix_link_linux_module(shelvix_clap ${PROJECT_SOURCE_DIR}/cmake/clap_exports.map)
endif()
set(SHELVIX_CLAP_FILE ${PROJECT_BINARY_DIR}/shelvix.clap)
