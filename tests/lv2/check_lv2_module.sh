#!/usr/bin/env bash
# The LV2 module needs nothing at load but the C library and the math
# library, and exports lv2_descriptor and nothing else.
set -euo pipefail
module=$1

needed=$(readelf -d "$module" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
case "$needed" in
  "libc.so.6 libm.so.6 " | "libc.so.6 " | "ld-linux-x86-64.so.2 libc.so.6 libm.so.6 ") ;;
  *) echo "unexpected NEEDED libraries: $needed"; exit 1 ;;
esac

exports=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sort | tr '\n' ' ')
if [ "$exports" != "lv2_descriptor " ]; then
  echo "unexpected exports: $exports"
  exit 1
fi
echo "NEEDED: $needed"
echo "exports: $exports"
