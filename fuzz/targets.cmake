# The fuzz targets and their sources (relative to fuzz/), for the libFuzzer
# builds (fuzz/CMakeLists.txt) and the seed replays in ctest
# (tests/fuzz_seeds/): a target listed here is in both.
set(SHELVIX_FUZZERS state text audio call_order)
# Linked into every target.
set(SHELVIX_FUZZ_SUPPORT_SOURCES
  fuzz_plugin.cpp
  hostile_stream.cpp
  hostile_changes.cpp
  hostile_block.cpp
  parameter_model.cpp
  plugin_pair.cpp)
# A target's own sources besides <name>_fuzzer.cpp.
set(SHELVIX_FUZZ_call_order_SOURCES call_order_references.cpp call_order_processor.cpp call_order_controller.cpp)
