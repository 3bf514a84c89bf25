#!/usr/bin/env bash
# Qtractor's plug-in scanner (Debian's qtractor) loads the module as Qtractor
# does before it lists a plug-in: entry, factory, descriptor, an instance
# with its ports, parameters and state. It must list each plug-in once, in
# factory order, with its audio inputs and outputs (the channels of its main
# ports), no note ports, two control inputs and no control outputs, state
# saving (EXT) and real-time use (RT).
#   qtractor_scan.sh MODULE NAME:INS:OUTS...
set -euo pipefail
module=$(realpath "$1")
shift
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
if [ ! -x "$scanner" ]; then
  echo "qtractor's scanner is missing: apt-get install -y qtractor"
  exit 77
fi
# The scanner reads "CLAP:path" lines and cuts the path at its first ':'.
case "$module" in *:*) echo "the module's path holds a ':' the scanner cannot read: $module"; exit 1 ;; esac

output=$(printf 'CLAP:%s\n' "$module" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" 2>&1)
echo "$output"
lines=$(grep -c '^CLAP|' <<<"$output" || true)
if [ "$lines" != $# ]; then
  echo "the scanner listed $lines plug-ins, expected $#"
  exit 1
fi
index=0
for plugin in "$@"; do
  name=${plugin%:*:*} audio=${plugin#"${plugin%:*:*}":}
  line=$(grep '^CLAP|' <<<"$output" | sed -n "$((index + 1))p")
  # The last field is a hash of the id that changes on every run.
  expected="CLAP|$name|$audio|0:0|2:0|EXT,RT|$module|$index|"
  if [[ "$line" != "$expected"0x* ]]; then
    echo "expected: ${expected}0x..."
    echo "got:      $line"
    exit 1
  fi
  index=$((index + 1))
done
