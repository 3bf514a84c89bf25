#!/usr/bin/env bash
# README's LV2 examples run as written, in a scratch HOME: the install for
# you (from the build folder $1 in place of build/app), then every line after
# it but the one for everyone (sudo): a mono in.wav, lv2info showing the
# plug-in's class, lv2apply writing out.wav. The install runs first under a
# DESTDIR in the scratch folder, and only when everything it wrote lies in
# the scratch HOME is it run as written.
set -euo pipefail
build=$1 readme=$2
for tool in lv2info lv2apply; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install -y lilv-utils"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "README's LV2 examples: $*" >&2; exit 1; }

# The first sh block of the LV2 section.
block=$(awk '/^## The LV2 plug-in/ { section = 1 } section && /^```sh/ { inside = 1; next }
             inside && /^```/ { exit } inside { print }' "$readme")
[ -n "$block" ] || fail "no sh block in the LV2 section"
grep -q '^cmake --install build/app ' <<<"$block" || fail "the block does not start with the install for you"

mkdir "$scratch/home" "$scratch/work"
export HOME=$scratch/home PATH=$scratch/home/.local/bin:$PATH
cd "$scratch/work"
while IFS= read -r line; do
  case $line in
  sudo\ *) continue ;;
  'cmake --install build/app '*) line="cmake --install '$build'${line#cmake --install build/app}" ;;
  esac
  echo "+ $line"
  case $line in
  cmake\ *)
    DESTDIR=$scratch/staged bash -c "$line" >/dev/null 2>&1 || fail "'$line' failed under DESTDIR"
    stray=$(find "$scratch/staged" \( -type f -o -type l \) ! -path "$scratch/staged$HOME/*" | head -1)
    [ -z "$stray" ] || { echo "the build has an install prefix of its own: ${stray#"$scratch/staged"}"; exit 77; }
    ;;
  esac
  output=$(bash -c "$line" 2>&1) || fail "'$line' failed: $output"
  echo "$output"
  case $line in
  cmake\ *) [ -d "$HOME/.lv2/shelvix.lv2" ] || fail "the install for you put no ~/.lv2/shelvix.lv2" ;;
  *lv2info*) grep -q 'Class: *Equaliser Plugin$' <<<"$output" || fail "lv2info shows no class" ;;
  esac
done <<<"$block"
[ -s in.wav ] && [ -s out.wav ] || fail "no in.wav and out.wav"
