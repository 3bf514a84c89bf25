#!/usr/bin/env bash
# The module file is built for the target's machine, needs nothing at load
# but the C library and the math library, and exports exactly its four entry
# points (or the names given after the module file). The build passes the
# target's readelf and nm (the cross tools in a cross build) and the machine
# name readelf gives for the target.
set -euo pipefail
readelf=$1 nm=$2 machine=$3 module=$4
shift 4
expected="${*:-GetPluginFactory ModuleEntry ModuleExit TCharToD} "

actual_machine=$("$readelf" -h "$module" | sed -n 's/^ *Machine: *//p')
if [ "$actual_machine" != "$machine" ]; then
  echo "built for $actual_machine, expected $machine"
  exit 1
fi

needed=$("$readelf" -d "$module" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
case "$needed" in
  "libc.so.6 libm.so.6 " | "libc.so.6 " | "ld-linux-x86-64.so.2 libc.so.6 libm.so.6 ") ;;
  *) echo "unexpected NEEDED libraries: $needed"; exit 1 ;;
esac

exports=$("$nm" -D --defined-only "$module" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sort | tr '\n' ' ')
if [ "$exports" != "$expected" ]; then
  echo "unexpected exports: $exports"
  exit 1
fi
echo "machine: $actual_machine"
echo "NEEDED: $needed"
echo "exports: $exports"
