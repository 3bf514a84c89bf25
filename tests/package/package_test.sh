#!/usr/bin/env bash
# The Debian package of the build folder $1, made by cpack into a scratch
# folder: its name and architecture ($2, e.g. amd64), the files it installs,
# the modules' dependencies; unpacked with dpkg-deb -x, shelvix-host (where the
# build has it) describes the VST 3 bundle there (and the CLAP file, when its
# --version lists CLAP), bash-completion loads its completion and lv2info
# finds the LV2 plug-in; lintian reports no error and no warning but the one
# README names; dpkg -i then dpkg -r on a scratch root leaves it as it was.
# $3...: folders where dpkg-shlibdeps finds the C library of a cross build.
set -euo pipefail
build=$1 arch=$2
shift 2
library_folders=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# lintian leaves files in the temporary folder; they go with the scratch.
export TMPDIR=$scratch/tmp
mkdir "$TMPDIR"
fail() { echo "package test: $*" >&2; exit 1; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$scratch/out/shelvix_${version}-1_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch/out")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
echo "package test: $(basename "$deb"), Depends: $(dpkg-deb -f "$deb" Depends)"
if dpkg-deb -c "$deb" | grep -q '/usr/bin/shelvix-host$'; then
  [ "$(dpkg-deb -f "$deb" Recommends)" = librsvg2-bin ] ||
    fail "the package recommends '$(dpkg-deb -f "$deb" Recommends)', not librsvg2-bin (which PNG output needs)"
fi

# What it installs: the bundles where hosts look, the documentation Debian
# asks for, the tool with its page and completion where the build has it.
module_folder=$(basename "$(ls -d "$build"/shelvix.vst3/Contents/*-linux)")
expected=(/usr/lib/vst3/shelvix.vst3/Contents/"$module_folder"/shelvix.so
  /usr/lib/vst3/shelvix.vst3/Contents/Resources/moduleinfo.json
  /usr/lib/vst3/shelvix-stereo.vst3/Contents/"$module_folder"/shelvix-stereo.so
  /usr/lib/vst3/shelvix-stereo.vst3/Contents/Resources/moduleinfo.json
  /usr/lib/lv2/shelvix.lv2/manifest.ttl /usr/lib/lv2/shelvix.lv2/shelvix.ttl /usr/lib/lv2/shelvix.lv2/shelvix-stereo.ttl
  /usr/lib/lv2/shelvix.lv2/shelvix.so
  /usr/share/doc/shelvix/copyright /usr/share/doc/shelvix/changelog.gz /usr/share/doc/shelvix/changelog.Debian.gz
  /usr/share/doc/shelvix/README.md)
tool=false clap=false
[ -x "$build/tools/shelvix-host/shelvix-host" ] && tool=true
[ -e "$build/shelvix.clap" ] && clap=true
$tool && expected+=(/usr/bin/shelvix-host /usr/share/man/man1/shelvix-host.1.gz
  /usr/share/bash-completion/completions/shelvix-host)
$clap && expected+=(/usr/lib/clap/shelvix.clap)
listing=$(dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $6 }')
for path in "${expected[@]}"; do
  grep -qx -- "$path" <<<"$listing" || fail "$path is missing from the package"
done
outside=$(grep -v '^/usr/' <<<"$listing" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
! grep -q '^/usr/share/doc/shelvix/LICENSE$' <<<"$listing" || fail "LICENSE is packed beside copyright"
grep -q '^License: ISC$' < <(dpkg-deb --fsys-tarfile "$deb" | tar xO ./usr/share/doc/shelvix/copyright) ||
  fail "copyright names no ISC license"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
# The plug-in modules need the C library alone.
modules=("$root"/usr/lib/vst3/shelvix.vst3/Contents/"$module_folder"/shelvix.so
  "$root"/usr/lib/vst3/shelvix-stereo.vst3/Contents/"$module_folder"/shelvix-stereo.so "$root"/usr/lib/lv2/shelvix.lv2/shelvix.so)
$clap && modules+=("$root/usr/lib/clap/shelvix.clap")
mkdir -p "$scratch/shlibdeps/debian" && : >"$scratch/shlibdeps/debian/control"
depends=$(cd "$scratch/shlibdeps" && dpkg-shlibdeps "${library_folders[@]/#/-l}" -O "${modules[@]}" 2>"$scratch/shlibdeps.err") ||
  fail "dpkg-shlibdeps failed: $(cat "$scratch/shlibdeps.err")"
depends=${depends#*Depends=}
[[ $depends =~ ^libc6(:$arch)?\ \(\>=\ [0-9.]+\)$ ]] || fail "the modules need more than libc6: $depends"

# Found where they were unpacked.
if $tool; then
  host=$root/usr/bin/shelvix-host
  "$host" info "$root/usr/lib/vst3/shelvix.vst3" | grep -q Cutoff || fail "shelvix-host info finds no VST 3 bundle"
  # CLAP: --version lists it exactly when info describes the CLAP file.
  if $clap; then
    lists=false describes=false
    "$host" --version | grep -q CLAP && lists=true
    "$host" info "$root/usr/lib/clap/shelvix.clap" 2>/dev/null | grep -q Cutoff && describes=true
    [ $lists = $describes ] || fail "shelvix-host --version lists CLAP: $lists, info describes the CLAP file: $describes"
    $lists || echo "package test: shelvix-host does not load CLAP; the CLAP file is packed, not loaded"
  fi
fi
if $tool; then
  # bash-completion loads the packed completion when shelvix-host is first completed.
  XDG_DATA_DIRS=$root/usr/share bash -c 'source /usr/share/bash-completion/bash_completion &&
    __load_completion shelvix-host && complete -p shelvix-host' >/dev/null ||
    fail "bash-completion does not load the packed completion"
fi
uri=$(sed -n 's/^<\([^>]*\)>.*/\1/p' "$root/usr/lib/lv2/shelvix.lv2/manifest.ttl" | head -n 1)
described=$(LV2_PATH=$root/usr/lib/lv2 lv2info "$uri") || fail "lv2info does not find $uri"
grep -q Cutoff <<<"$described" && grep -q Gain <<<"$described" || fail "lv2info shows no Cutoff and Gain: $described"
if $tool; then
  # The stripped LV2 module still runs in an LV2 host.
  "$root/usr/bin/shelvix-host" generate sweep "$scratch/in.wav" --seconds 0.1 >/dev/null
  LV2_PATH=$root/usr/lib/lv2 lv2apply -i "$scratch/in.wav" -o "$scratch/out.wav" -c gain 6 "$uri" >/dev/null 2>&1 &&
    [ -s "$scratch/out.wav" ] || fail "lv2apply cannot run the packed LV2 plug-in"
fi

# lintian: no error, no warning but that a first upload to Debian closes no bug.
report=$(lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" 2>&1) ||
  fail "lintian reports errors or warnings: $report"
grep -v 'running with root privileges' <<<"$report" || true

# dpkg -i and dpkg -r on an empty scratch root (any architecture: nothing in
# it runs): the files arrive, then the tree and the package database are as
# they were before.
machine=$scratch/machine
mkdir -p "$machine"/var/lib/dpkg/{info,updates,triggers}
: >"$machine/var/lib/dpkg/status"
: >"$machine/var/lib/dpkg/available"
tree() { (cd "$machine" && find . -path ./var/lib/dpkg -prune -o -printf '%p %M %s\n' | sort); }
installed() { dpkg --root="$machine" -s shelvix 2>/dev/null | grep -q '^Status: install ok installed$'; }
dpkg_() { dpkg --root="$machine" --log="$scratch/dpkg.log" --force-not-root --force-depends "$@" >"$scratch/dpkg.out" 2>&1 ||
  { cat "$scratch/dpkg.out" >&2; fail "dpkg $* failed"; }; }
before=$(tree)
dpkg_ -i --force-architecture "$deb"
installed || fail "dpkg -i did not install the package"
for path in "${expected[@]}"; do [ -e "$machine$path" ] || fail "dpkg -i did not install $path"; done
dpkg_ -r shelvix
! installed || fail "dpkg -r left the package installed"
left=$(ls "$machine/var/lib/dpkg/info" | grep '^shelvix\.' || true)
[ -z "$left" ] || fail "dpkg -r left $left in the package database"
[ "$(tree)" = "$before" ] || fail "dpkg -r left: $(diff <(echo "$before") <(tree) | grep '^>' || true)"
echo "package test: ${#expected[@]} files in place, found by the hosts, lintian clean, dpkg -i and -r leave nothing"
