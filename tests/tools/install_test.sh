#!/usr/bin/env bash
# cmake --install and cpack from the build folder $1, into temporary places
# only: per user (HOME pointed at a scratch folder; $2 is the build's word for
# "no prefix chosen"), under --prefix, under DESTDIR, and the archives. The
# CLAP plug-in is one executable file (0755). Every install runs under a
# DESTDIR in the scratch folder, so that rules gone wrong (a default prefix of
# /usr/local, an absolute destination) write nothing into the machine; what
# they wrote is checked there.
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
tool=bin/shelvix-host module=lib/vst3/shelvix.vst3/Contents/$(uname -m)-linux/shelvix.so
stereo=lib/vst3/shelvix-stereo.vst3/Contents/$(uname -m)-linux/shelvix-stereo.so
clap=lib/clap/shelvix.clap
lv2_module=shelvix.lv2/shelvix.so
source "$(dirname "$0")/install_runs.sh"
executable() {  # installed file: mode 0755, whatever the umask of the build
  [ "$(stat -c %a "$1")" = 755 ] || fail "$1 has mode $(stat -c %a "$1"), not 0755"
}
same_mode() {  # built file, installed file
  [ -x "$2" ] && [ "$(stat -c %a "$1")" = "$(stat -c %a "$2")" ] ||
    fail "$2 has mode $(stat -c %a "$2"), built $(stat -c %a "$1")"
}

# A build folder configured afresh chooses no prefix: its install is per user.
source=$(cd "$(dirname "$0")/../.." && pwd)
cmake -S "$source" -B "$scratch/fresh" -G Ninja -DSHELVIX_TESTS=OFF >/dev/null
fresh_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$scratch/fresh/CMakeCache.txt")
[ "$fresh_prefix" = "$unchosen" ] || fail "a fresh configure chooses the prefix '$fresh_prefix'"

mkdir "$scratch/home"
HOME=$scratch/home install_into "$scratch/user" --prefix "$fresh_prefix"
only_under "$scratch/user" "$scratch/home"
user_home=$scratch/user$scratch/home
expect "$user_home" .local/bin/shelvix-host ".vst3/${module#lib/vst3/}" ".vst3/${stereo#lib/vst3/}" \
  .local/share/doc/shelvix/README.md .local/share/doc/shelvix/LICENSE .clap/shelvix.clap
executable "$user_home/.clap/shelvix.clap"
cmp "$build/shelvix.clap" "$user_home/.clap/shelvix.clap"
[ ! -e "$build/shelvix.lv2" ] || expect "$user_home" ".lv2/$lv2_module"
same_mode "$build/${module#lib/vst3/}" "$user_home/.vst3/${module#lib/vst3/}"
same_mode "$build/${stereo#lib/vst3/}" "$user_home/.vst3/${stereo#lib/vst3/}"
[ ! -e "$build/shelvix.lv2" ] || same_mode "$build/$lv2_module" "$user_home/.lv2/$lv2_module"

# Without a home to resolve, the per-user install is refused before it writes
# anything (DESTDIR catches what it would have written).
for home in unset empty; do
  if [ $home = unset ]; then
    run=(env -u HOME)
  else
    run=(env HOME=)
  fi
  if (cd "$scratch" && DESTDIR=$scratch/refused "${run[@]}" cmake --install "$build" --prefix "$unchosen" \
    >/dev/null 2>&1); then
    fail "a per-user install with HOME $home succeeded"
  fi
  [ ! -e "$scratch/refused" ] || fail "a per-user install with HOME $home wrote $(find "$scratch/refused" -type f | head -1)"
done
[ -x "$user_home/.local/bin/shelvix-host" ] || fail "the installed tool is not executable"
"$user_home/.local/bin/shelvix-host" info "$user_home/.vst3/shelvix.vst3" | grep -q Cutoff ||
  fail "the installed tool does not describe the installed bundle"

install_into "$scratch/private" --prefix "$scratch/prefix"
only_under "$scratch/private" "$scratch/prefix"
prefix=$scratch/private$scratch/prefix
expect "$prefix" "$tool" "$module" "$stereo" share/doc/shelvix/LICENSE "$clap"
executable "$prefix/$clap"
same_mode "$build/${module#lib/vst3/}" "$prefix/$module"
same_mode "$build/${stereo#lib/vst3/}" "$prefix/$stereo"

install_into "$scratch/stage" --prefix /opt/shelvix
only_under "$scratch/stage" /opt/shelvix
expect "$scratch/stage/opt/shelvix" "$tool" "$module" "$stereo" share/doc/shelvix/README.md "$clap"

cpack -B "$scratch/packages" --config "$build/CPackConfig.cmake" -G TGZ >/dev/null
archive=$(ls "$scratch"/packages/shelvix-*.tar.gz)
listing=$(tar tzf "$archive")
for path in "$tool" "$module" "$stereo" share/doc/shelvix/README.md share/doc/shelvix/LICENSE "$clap"; do
  grep -qx "$path" <<<"$listing" || fail "$path missing from $(basename "$archive")"
done
mode=$(tar tvzf "$archive" "$clap" | cut -c1-10)
[ "$mode" = -rwxr-xr-x ] || fail "$clap is $mode in $(basename "$archive"), not -rwxr-xr-x"
echo "install test: per user (after a fresh configure; refused without HOME), --prefix, DESTDIR and the archive hold the tool, the bundles, README and LICENSE, the modules executable"
