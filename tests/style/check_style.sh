#!/usr/bin/env bash
# Every C++ file of the tree follows the house style that .clang-format pins.
set -euo pipefail
cd "$1"
git ls-files -z '*.cpp' '*.h' | xargs -0 "$2" --dry-run -Werror
echo "every C++ file follows .clang-format"
