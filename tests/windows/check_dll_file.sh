#!/usr/bin/env bash
# The DLL imports nothing but KERNEL32 and the C runtime (no mingw runtime
# DLL such as libstdc++-6, libgcc_s_seh-1 or libwinpthread-1), and exports
# GetPluginFactory alone (or the names given after the DLL).
set -euo pipefail
objdump=$1
dll=$2
shift 2
expected="${*:-GetPluginFactory} "

headers=$("$objdump" -p "$dll")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -f | tr '\n' ' ')
for name in $imports; do
  shopt -s nocasematch
  case "$name" in
    KERNEL32.dll | msvcrt.dll | api-ms-win-crt-*.dll | ucrtbase.dll) ;;
    *) echo "unexpected import: $name (all imports: $imports)"; exit 1 ;;
  esac
  shopt -u nocasematch
done

# The export table lists its names after "[Ordinal/Name Pointer] Table".
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' <<<"$headers" |
  sort | tr '\n' ' ')
if [ "$exports" != "$expected" ]; then
  echo "unexpected exports: $exports"
  exit 1
fi
echo "imports: $imports"
echo "exports: $exports"
