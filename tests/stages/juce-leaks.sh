#!/usr/bin/env bash
# stage: JUCE host under valgrind
# Every JUCE host test, the 200 create-process-destroy cycles among them,
# under valgrind's memcheck: a block that the plug-in or JUCE's hosting of it
# loses, or any invalid access, fails the stage. Uses the release build
# (or the build folder given as the argument).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
host=$build/tests/juce_host/juce_host_tests
if [ ! -x "$host" ]; then
  echo "skipped: JUCE is not installed; install with:"
  echo "  apt-get install juce-modules-source juce-modules-source-data libx11-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev pkg-config"
  exit 0
fi
timeout 600 valgrind --quiet --error-exitcode=1 --leak-check=full \
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
  --keep-debuginfo=yes "$host" "$build/shelvix.vst3"
