#!/usr/bin/env bash
# stage: short fuzz runs
# Builds the libFuzzer targets (module and fuzzers under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for a bounded time
# on its seed corpus, all side by side. A crash, a sanitizer report, a
# leak, a slow input or a broken invariant fails the stage; the input that
# did it is left in build/fuzz/runs/<target>/artifacts/.
# SHELVIX_FUZZ_SECONDS sets the time per fuzzer (30 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${SHELVIX_FUZZ_SECONDS:-30}
build=build/fuzz
# The targets fuzz/targets.cmake lists.
read -ra fuzzers <<<"$(sed -n 's/^set(SHELVIX_FUZZERS \(.*\))$/\1/p' fuzz/targets.cmake)"
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets in fuzz/targets.cmake" >&2; exit 1; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${fuzzers[@]/#/fuzz_}"

runs=$build/runs
rm -rf "$runs"
declare -A pid
for name in "${fuzzers[@]}"; do
  mkdir -p "$runs/$name/corpus" "$runs/$name/artifacts"
  # New inputs go to the run's own corpus; the seeds in the tree stay as they are.
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$runs/$name/artifacts/" "$runs/$name/corpus" "fuzz/corpus/$name" \
    >"$runs/$name/log" 2>&1 &
  pid[$name]=$!
done

failed=0
for name in "${fuzzers[@]}"; do
  if wait "${pid[$name]}"; then
    outcome=ok
  else
    outcome=FAILED
    failed=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$name/log")
  printf '%-11s %s, %s executions in %s s\n' "$name" "$outcome" "${executions:-?}" "$seconds"
  if [ "$outcome" != ok ]; then
    grep -E 'invariant broken|ERROR|runtime error|SUMMARY' "$runs/$name/log" | head -20 || true
    ls "$runs/$name/artifacts"
  fi
done
exit "$failed"
