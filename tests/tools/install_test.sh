#!/usr/bin/env bash
# cmake --install and cpack from the build folder $1, into temporary places
# only: per user (HOME pointed at a scratch folder; $2 is the build's word for
# "no prefix chosen"), under --prefix, under DESTDIR, and the archives. The
# CLAP plug-in is one executable file (0755).
set -euo pipefail
build=$1 unchosen=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
expect() {  # root, then the files that must be under it
  local root=$1 path
  shift
  for path in "$@"; do [ -e "$root/$path" ] || fail "no $path under $root"; done
}
executable() {  # file: installed with mode 0755
  [ "$(stat -c %a "$1")" = 755 ] || fail "$1 has mode $(stat -c %a "$1"), not 0755"
}
tool=bin/shelvix-host module=lib/vst3/shelvix.vst3/Contents/$(uname -m)-linux/shelvix.so
clap=lib/clap/shelvix.clap

mkdir "$scratch/home"
HOME=$scratch/home cmake --install "$build" --prefix "$unchosen" >/dev/null
expect "$scratch/home" .local/bin/shelvix-host ".vst3/${module#lib/vst3/}" \
  .local/share/doc/shelvix/README.md .local/share/doc/shelvix/LICENSE .clap/shelvix.clap
executable "$scratch/home/.clap/shelvix.clap"
cmp "$build/shelvix.clap" "$scratch/home/.clap/shelvix.clap"
[ -x "$scratch/home/.local/bin/shelvix-host" ] || fail "the installed tool is not executable"
"$scratch/home/.local/bin/shelvix-host" info "$scratch/home/.vst3/shelvix.vst3" | grep -q Cutoff ||
  fail "the installed tool does not describe the installed bundle"

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
expect "$scratch/prefix" "$tool" "$module" share/doc/shelvix/LICENSE "$clap"
executable "$scratch/prefix/$clap"

DESTDIR=$scratch/stage cmake --install "$build" --prefix /opt/shelvix >/dev/null
expect "$scratch/stage/opt/shelvix" "$tool" "$module" share/doc/shelvix/README.md "$clap"
[ ! -e /opt/shelvix ] || [ -e "$scratch/stage/opt/shelvix" ] || fail "DESTDIR was ignored"

cpack -B "$scratch/packages" --config "$build/CPackConfig.cmake" -G TGZ >/dev/null
archive=$(ls "$scratch"/packages/shelvix-*.tar.gz)
listing=$(tar tzf "$archive")
for path in "$tool" "$module" share/doc/shelvix/README.md share/doc/shelvix/LICENSE "$clap"; do
  grep -qx "$path" <<<"$listing" || fail "$path missing from $(basename "$archive")"
done
mode=$(tar tvzf "$archive" "$clap" | cut -c1-10)
[ "$mode" = -rwxr-xr-x ] || fail "$clap is $mode in $(basename "$archive"), not -rwxr-xr-x"
echo "install test: per user, --prefix, DESTDIR and the archive hold the tool, the bundle, shelvix.clap, README and LICENSE"
