#!/usr/bin/env bash
# cmake --install puts shelvix.lv2 into ~/.lv2 of whoever installs, with the
# home folder read at install time; cpack packs it in an archive of its own.
# Everything lands under a scratch folder (DESTDIR), nothing in a real home.
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch/root" HOME=/home/shelvix-install-test cmake --install "$build" >/dev/null
installed="$scratch/root/home/shelvix-install-test/.lv2/shelvix.lv2"
for file in manifest.ttl shelvix.ttl shelvix.so; do
  cmp "$build/shelvix.lv2/$file" "$installed/$file"
done
echo "installed: ${installed#"$scratch/root"}"

cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$scratch/packages" >/dev/null
archive=$(ls "$scratch"/packages/shelvix-lv2-*.tar.gz)
contents=$(tar tzf "$archive" | sort | tr '\n' ' ')
if [ "$contents" != "shelvix.lv2/ shelvix.lv2/manifest.ttl shelvix.lv2/shelvix.so shelvix.lv2/shelvix.ttl " ]; then
  echo "unexpected contents of $(basename "$archive"): $contents"
  exit 1
fi
echo "packed: $(basename "$archive"): $contents"
