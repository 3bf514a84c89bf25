#!/usr/bin/env bash
# cmake --install puts shelvix.lv2 into ~/.lv2 of whoever installs when no
# prefix is chosen (the home folder read when the install runs), under
# PREFIX/lib/lv2 with one, and cpack packs it under lib/lv2. Everything lands
# in a scratch folder, nothing in a real home: every install runs under a
# DESTDIR there, so that a rule gone wrong writes nothing into the machine.
set -euo pipefail
build=$1 unchosen=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
same_bundle() {  # installed folder
  local file
  for file in manifest.ttl shelvix.ttl shelvix-stereo.ttl "$binary"; do
    cmp "$build/shelvix.lv2/$file" "$1/$file"
  done
}
fail() { echo "$*"; exit 1; }
source "$(dirname "$0")/../tools/install_runs.sh"
# (Both plug-ins name the one binary.)
binary=$(sed -n 's/.*lv2:binary <\([^>]*\)>.*/\1/p' "$build/shelvix.lv2/manifest.ttl" | sort -u)

mkdir "$scratch/home"
HOME=$scratch/home install_into "$scratch/user" --prefix "$unchosen"
only_under "$scratch/user" "$scratch/home"
same_bundle "$scratch/user$scratch/home/.lv2/shelvix.lv2"
echo "per user: ~/.lv2/shelvix.lv2"

install_into "$scratch/stage" --prefix /usr/local
only_under "$scratch/stage" /usr/local
same_bundle "$scratch/stage/usr/local/lib/lv2/shelvix.lv2"
echo "with a prefix: PREFIX/lib/lv2/shelvix.lv2"

cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$scratch/packages" >/dev/null
archive=$(ls "$scratch"/packages/shelvix-*.tar.gz)
listing=$(tar tzf "$archive")
for file in manifest.ttl shelvix.ttl shelvix-stereo.ttl "$binary"; do
  grep -qx "lib/lv2/shelvix.lv2/$file" <<<"$listing" || { echo "lib/lv2/shelvix.lv2/$file missing from $(basename "$archive")"; exit 1; }
done
echo "packed: $(basename "$archive") holds lib/lv2/shelvix.lv2"
