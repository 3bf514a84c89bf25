#!/usr/bin/env bash
# ctest's emulator for the Windows build: runs one test program under Wine.
#
# Wine now and then ends a program before the program itself runs: a failing
# status in a few milliseconds and not one byte of output. Every program run
# here prints before its first test (GoogleTest's banner, flushed at the start
# of each test), so such a silent failure is Wine's own, and the program is
# started again, at most three times in all. A program that printed anything
# keeps its status as it is: a failing test is never run twice.
set -u
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

for attempt in 1 2 3; do
  "$wine" "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
    break
  fi
  echo "run_under_wine: Wine ended $1 with status $status before it printed anything (start $attempt of 3)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
