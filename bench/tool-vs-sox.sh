#!/usr/bin/env bash
# shelvix-host render against sox on the same file: a stereo 96 kHz float WAV
# of white noise (one hour unless told otherwise), the low shelf at 500 Hz,
# +6 dB in both. Runs each tool in turn in this one run, with the input in the
# page cache, and prints both wall times, shelvix-host's time as a ratio to
# sox's, and each tool's peak memory. Needs sox and GNU time (Debian packages
# sox and time); the tools' outputs are thrown away at the end.
#   bench/tool-vs-sox.sh [BUILD_DIR]   default build/release, built if needed
#   SHELVIX_BENCH_SECONDS   length of the file (default 3600)
#   SHELVIX_BENCH_DIR       where the files go (default a new folder in /tmp);
#                           about 3 times 2.8 GB for the hour
#   SHELVIX_BENCH_ROUNDS    times to run each tool; the best counts (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${SHELVIX_BENCH_SECONDS:-3600}
rounds=${SHELVIX_BENCH_ROUNDS:-2}
for tool in sox /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool (Debian packages sox and time)" >&2; exit 1; }
done

if [[ $build == build/release ]]; then
  cmake --preset release >/dev/null && cmake --build --preset release -j 4 --target shelvix shelvix-host
fi
host=$build/tools/shelvix-host/shelvix-host
bundle=$build/shelvix.vst3

dir=${SHELVIX_BENCH_DIR:-$(mktemp -d /tmp/tool-vs-sox.XXXXXX)}
mkdir -p "$dir"
trap 'rm -f "$dir"/{in,sox,shelvix}.wav "$dir"/{time,stderr}.txt' EXIT
echo "making $seconds s of stereo 96 kHz float noise in $dir/in.wav"
sox -r 96000 -c 2 -n -e floating-point -b 32 "$dir/in.wav" synth "$seconds" whitenoise gain -6
cat "$dir/in.wav" >/dev/null  # into the page cache, for both tools alike

# Best wall time (s) and its peak resident memory (kB) of the command.
best_of() {
  local best='' memory='' wall kb
  for ((i = 0; i < rounds; i++)); do
    rm -f "$dir"/{sox,shelvix}.wav
    sync  # each run starts with no other run's writes still pending
    /usr/bin/time -o "$dir/time.txt" -f '%e %M' "$@" >/dev/null 2>"$dir/stderr.txt" ||
      { echo "$0: failed: $*" >&2; cat "$dir/stderr.txt" >&2; exit 1; }
    read -r wall kb <"$dir/time.txt"
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$wall memory=$kb
    fi
  done
  echo "$best $memory"
}

read -r sox_wall sox_kb <<<"$(best_of sox "$dir/in.wav" "$dir/sox.wav" bass 6 500)"
read -r host_wall host_kb <<<"$(best_of "$host" render "$bundle" "$dir/in.wav" "$dir/shelvix.wav" \
  --set Cutoff=500Hz --set Gain=6dB -q)"

awk -v s="$sox_wall" -v sm="$sox_kb" -v h="$host_wall" -v hm="$host_kb" -v n="$seconds" 'BEGIN {
  printf "%d s of stereo 96 kHz float, best of the rounds:\n", n
  printf "  sox bass 6 500        %7.2f s   peak %6.1f MB\n", s, sm / 1024
  printf "  shelvix-host render   %7.2f s   peak %6.1f MB\n", h, hm / 1024
  printf "  ratio shelvix-host / sox: %.2f\n", h / s
}'
