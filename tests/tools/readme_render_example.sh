#!/usr/bin/env bash
# README's render runs as written, in a scratch folder, with the build
# folder $1 in place of build/app: the example under the synopsis, and the
# synopsis's first render line with its brackets dropped and BUNDLE, IN and
# OUT filled in.
set -euo pipefail
build=$(realpath "$1") readme=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "README's render: $*" >&2; exit 1; }

section=$(awk '/^## The command-line host/ { inside = 1; next } inside && /^## / { exit } inside { print }' "$readme")
example=$(awk '/^For example/ { found = 1 } found && /^```sh/ { inside = 1; next }
               inside && /^```/ { exit } inside { print }' <<<"$section")
[ -n "$example" ] || fail "no example under the synopsis"
synopsis=$(grep -m 1 '^shelvix-host render BUNDLE IN OUT' <<<"$section") || fail "no render synopsis"

cd "$scratch"
ln -s "$build" app
run() {
  echo "+ $1"
  bash -c "$1" || fail "'$1' failed"
}
while IFS= read -r line; do
  run "${line//build\/app/./app}"
done <<<"$example"
[ -s in.wav ] && [ -s out.wav ] || fail "the example wrote no in.wav and out.wav"
line=${synopsis//[\[\]]/}
line=${line/BUNDLE IN OUT/app/shelvix.vst3 in.wav synopsis.wav}
run "./app/tools/shelvix-host/${line}"
[ -s synopsis.wav ] || fail "the synopsis wrote no file"
