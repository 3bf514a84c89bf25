# What every plug-in module (VST 3, LV2, CLAP) is built and linked with.
# Include before the format files (cmake/vst3.cmake, cmake/lv2.cmake, ...).

# Flags of everything that goes into the module: no exceptions, no RTTI, no
# C++ runtime, nothing visible but the entry points.
add_library(shelvix_module_flags INTERFACE)
target_compile_options(shelvix_module_flags INTERFACE
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables
  -fvisibility=hidden -fvisibility-inlines-hidden
  -Wall -Wextra -Werror=switch)

# Links a Linux module that needs nothing but libc and libm and exports only
# what the version script lists.
function(shelvix_link_linux_module target exports_map)
  target_link_options(${target} PRIVATE -static-libgcc -Wl,--as-needed -Wl,--version-script=${exports_map})
  # (A sanitized module takes its runtime from the host executable.)
  if(NOT SHELVIX_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports_map})
  target_link_libraries(${target} PRIVATE m)
endfunction()
