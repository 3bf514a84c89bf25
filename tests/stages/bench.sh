#!/usr/bin/env bash
# stage: the benchmark programs build and load every bundle
# Builds the bench preset and runs one short case of each benchmark program
# that loads a bundle or module, on the bundles it builds: a benchmark that no
# longer finds, loads or drives its bundle fails here. No time is judged:
# figures come from bench/run-on-both-bundles.sh on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run() { "$@" --benchmark_min_time=0.001 >"$log" 2>&1 || { cat "$log" >&2; exit 1; }; }
run build/bench/bench/bench \
  --benchmark_filter='^BM_Floor/32$|^BM_ProcessCall/32$|^BM_ClapProcessSettled/32$|^BM_StereoProcessSettled/32$|^BM_Lv2RunChangingBoth/32$'
# Our stereo plug-in is the first of the peers.
[ ! -x build/bench/bench/peer_lv2_bench ] || run build/bench/bench/peer_lv2_bench --benchmark_filter='^BM_StereoLv2Peer/0/32$'
echo "bench: the benchmark programs ran on the bench build's bundles"
