#!/usr/bin/env bash
# stage: 64-bit ARM Linux under qemu-user
# Cross-builds the bundle and the test programs with g++-aarch64-linux-gnu
# (the linux-aarch64 preset) and runs every test under qemu-aarch64, every
# step bounded in time. qemu checks the arithmetic, the register handling
# and the module file, not the speed of a real core.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)

if ! command -v qemu-aarch64 >/dev/null; then
  echo "qemu-aarch64 is missing; install with: apt-get install qemu-user" >&2
  exit 1
fi

timeout 300 cmake --preset linux-aarch64 >/dev/null
timeout 900 cmake --build --preset linux-aarch64 -j "$jobs"
timeout 900 ctest --preset linux-aarch64 -j "$jobs" --timeout 300
