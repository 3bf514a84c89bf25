#!/usr/bin/env bash
# Peak memory of shelvix-host render over a grid of channel counts and
# --block sizes (one second of 48 kHz float silence each, every channel
# filtered), and of 1,000,000 automation points given on one line and one
# per line. A combination past the buffer limit is refused before anything
# is allocated: its cell shows "refused" and the largest block allowed is
# listed beside it with its peak. Needs GNU time (Debian package time) and sox. Not a test:
# run it by hand.
#   bench/tool-memory.sh [BUILD_DIR]   default build/release, built if needed
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
for tool in sox /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (Debian packages sox and time)" >&2; exit 1; }
done
if [[ $build == build/release ]]; then
  cmake --preset release >/dev/null && cmake --build --preset release -j 4 --target shelvix shelvix-host
fi
host=$build/tools/shelvix-host/shelvix-host
bundle=$build/shelvix.vst3
dir=$(mktemp -d /tmp/tool-memory.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# Peak resident memory in MB of one render, or "refused".
peak() {
  if /usr/bin/time -o "$dir/time.txt" -f '%M' "$host" render "$bundle" "$@" -q 2>"$dir/err.txt"; then
    awk '{ printf "%.0f", $1 / 1024 }' "$dir/time.txt"
  elif grep -q 'is too long for' "$dir/err.txt"; then
    echo refused
  else
    cat "$dir/err.txt" >&2; exit 1
  fi
}

blocks=(512 4096 65536 1048576)
printf '%-9s' channels; printf ' %12s' "${blocks[@]/#/--block }"; printf '  %s\n' 'largest block: peak'
for channels in 1 2 8 64 256 1024; do
  sox -n -r 48000 -c "$channels" -e floating-point -b 32 "$dir/in.wav" trim 0 1
  printf '%-9s' "$channels"
  for block in "${blocks[@]}"; do
    printf ' %12s' "$(peak "$dir/in.wav" "$dir/out.wav" --block "$block")"
  done
  largest=$("$host" render "$bundle" "$dir/in.wav" "$dir/out.wav" --block 1048576 -q 2>&1 |
            sed -n 's/.*blocks of at most \([0-9]*\) samples.*/\1/p' || true)
  printf '  %s: %s\n' "${largest:=1048576}" "$(peak "$dir/in.wav" "$dir/out.wav" --block "$largest")"
done

sox -n -r 48000 -c 1 -e floating-point -b 32 "$dir/in.wav" trim 0 20
awk 'BEGIN { for (i = 0; i < 1000000; ++i) printf "Gain=%d:%d\n", i, i % 12 }' >"$dir/lines.txt"
awk 'BEGIN { printf "Gain="; for (i = 0; i < 1000000; ++i) printf "%s%d:%d", i ? "," : "", i, i % 12; print "" }' \
  >"$dir/line.txt"
echo "1,000,000 automation points, 20 s mono: one per line $(peak "$dir/in.wav" "$dir/out.wav" \
  --automate-file "$dir/lines.txt") MB, on one line $(peak "$dir/in.wav" "$dir/out.wav" --automate-file "$dir/line.txt") MB"
