#!/usr/bin/env bash
# cmake/uninstall.cmake, as the uninstall target runs it, after an install
# from the build folder $1 under a scratch DESTDIR: every file installed
# goes, the bundle folders with them, and what else is in the plug-in
# folders (another plug-in) stays. The list of files is made from the
# scratch folder itself: the build folder's install_manifest.txt is
# rewritten by every install test running beside this one.
set -euo pipefail
build=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "uninstall test: $*" >&2; exit 1; }
root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr/local >/dev/null
[ -d "$root/usr/local/lib/vst3/shelvix.vst3" ] || fail "the install put no shelvix.vst3 in place"
mkdir -p "$root/usr/local/lib/vst3/other.vst3/Contents" "$root/usr/local/lib/lv2/other.lv2"
touch "$root/usr/local/lib/vst3/other.vst3/Contents/other.so" "$root/usr/local/lib/lv2/other.lv2/manifest.ttl"
find "$root" \( -type f -o -type l \) ! -path '*/other.*' >"$scratch/manifest.txt"
cmake -DMANIFEST="$scratch/manifest.txt" -P "$source/cmake/uninstall.cmake" >/dev/null
left=$(cd "$root" && find . \( -type f -o -type l \) | sort | tr '\n' ' ')
[ "$left" = "./usr/local/lib/lv2/other.lv2/manifest.ttl ./usr/local/lib/vst3/other.vst3/Contents/other.so " ] ||
  fail "left behind: $left"
bundles=$(find "$root" -name 'shelvix.*')
[ -z "$bundles" ] || fail "left the folders $bundles"
[ -d "$root/usr/local/lib/vst3" ] || fail "removed the plug-in folder itself"
if said=$(cmake -DMANIFEST="$scratch/none.txt" -P "$source/cmake/uninstall.cmake" 2>&1); then
  fail "a missing manifest is no error"
fi
# (cmake wraps its messages: a long path moves words onto the next line.)
tr -s ' \n' '  ' <<<"$said" | grep -q "nothing was installed" || fail "a missing manifest is not said so: $said"
echo "uninstall test: every installed file and bundle folder removed, the other plug-ins kept"
