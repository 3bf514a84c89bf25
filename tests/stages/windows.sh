#!/usr/bin/env bash
# stage: Windows DLL under Wine
# Cross-builds the DLL and the test programs with mingw-w64 (the windows
# preset) and runs the tests under Wine, in a fresh Wine prefix inside the
# build folder, with Wine's own messages off and every step bounded in time.
# Among them the installer's test makes the MSI and installs, upgrades and
# uninstalls it in a prefix of its own (tests/windows/msi_test.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)

timeout 900 cmake --preset windows >/dev/null
timeout 900 cmake --build --preset windows -j "$jobs"

export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/windows/wineprefix"
# No Mono or Gecko: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
rm -rf "$WINEPREFIX"
# This prefix's server only; it would otherwise linger after the last test.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if ! timeout 180 wineboot --init >/dev/null 2>&1; then
  echo "wineboot could not set up $WINEPREFIX within 180 s" >&2
  exit 1
fi
# One server for all test programs instead of one start per program.
wineserver -p >/dev/null 2>&1 || true

timeout 600 ctest --preset windows -j "$jobs" --timeout 120
