#!/usr/bin/env bash
# Debian's lv2_validate (lv2-dev, with sord_validate from sordi) checks the
# bundle's Turtle files against the LV2 schemas: no error may remain.
set -euo pipefail
bundle=$1
for tool in lv2_validate sord_validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: apt-get install -y lv2-dev sordi"
    exit 77
  fi
done
set +e
output=$(lv2_validate "$bundle"/*.ttl 2>&1)
status=$?
set -e
echo "$output"
if [ $status -ne 0 ] || ! grep -q '^Found 0 errors' <<<"$output" || grep -q '^error:' <<<"$output"; then
  echo "lv2_validate reports errors (exit status $status)"
  exit 1
fi
