# What the install tests share, sourced by them after they set build (the
# build folder) and scratch (their temporary folder) and define fail.

install_into() {  # DESTDIR, then the arguments of cmake --install
  local destination=$1
  shift
  (cd "$scratch" && DESTDIR=$destination cmake --install "$build" "$@" >/dev/null)
}
only_under() {  # DESTDIR, the folder under it that must hold every file installed
  local stray
  stray=$(find "$1" \( -type f -o -type l \) ! -path "$1$2/*" | head -1)
  [ -z "$stray" ] || fail "the install into $2 wrote ${stray#"$1"}"
}
