#!/usr/bin/env bash
# Runs the benchmarks on the bundles and CLAP module a musician installs
# (preset release, -O2) and on the bench preset's own (-O3), pinned to one core, with
# repetitions; each run's summary gives medians as ratios to the floor of
# that same run. Extra arguments go to the benchmark program, e.g.
# --benchmark_filter=Process.
#   SHELVIX_BENCH_CORE         the core to pin to (default 3)
#   SHELVIX_BENCH_REPETITIONS  repetitions of each benchmark (default 9)
set -euo pipefail
cd "$(dirname "$0")/.."
core=${SHELVIX_BENCH_CORE:-3}
repetitions=${SHELVIX_BENCH_REPETITIONS:-9}

cmake --preset release >/dev/null && cmake --build --preset release -j 4 --target shelvix shelvix_stereo shelvix_clap shelvix_lv2
cmake --preset bench >/dev/null && cmake --build --preset bench -j 4

for build in build/release build/bench; do
  printf '\n==== %s/shelvix.vst3, shelvix-stereo.vst3, shelvix.clap and shelvix.lv2\n' "$build"
  SHELVIX_BUNDLE=$build/shelvix.vst3 SHELVIX_STEREO_BUNDLE=$build/shelvix-stereo.vst3 SHELVIX_CLAP=$build/shelvix.clap \
    SHELVIX_LV2_BUNDLE=$build/shelvix.lv2 taskset -c "$core" build/bench/bench/bench --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true "$@"
done
