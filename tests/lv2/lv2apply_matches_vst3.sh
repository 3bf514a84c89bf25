#!/usr/bin/env bash
# Debian's lv2apply (lilv-utils) filters a file through the LV2 bundle, one
# sample per run() call; shelvix-host renders the same file through the VST 3
# bundle in blocks of its own size. The samples must be the same bits, at the
# defaults and at Cutoff 500 Hz, Gain 6 dB.
set -euo pipefail
host_tool=$1 compare=$2 vst3_bundle=$3 lv2_path=$4 uri=$5
if ! command -v lv2apply >/dev/null; then
  echo "lv2apply is missing: apt-get install -y lilv-utils"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LV2_PATH="$lv2_path:/usr/lib/lv2"

check() {
  local name=$1 signal=$2 rate=$3; shift 3
  local vst3_args=() lv2_args=()
  while [ $# -gt 0 ]; do
    vst3_args+=(--set "$1=$2")
    lv2_args+=(-c "${1,,}" "$2")
    shift 2
  done
  local dir=$scratch/$name
  mkdir -p "$dir"
  "$host_tool" generate "$signal" "$dir/in.wav" --rate "$rate" --seconds 3 --sample-format float >/dev/null
  "$host_tool" render "$vst3_bundle" "$dir/in.wav" "$dir/vst3.wav" "${vst3_args[@]}" >/dev/null
  lv2apply -i "$dir/in.wav" -o "$dir/lv2.wav" "${lv2_args[@]}" "$uri"
  printf '%-34s ' "$name:"
  "$compare" "$dir/vst3.wav" "$dir/lv2.wav"
  if [ ${#lv2_args[@]} -gt 0 ] && "$compare" "$dir/in.wav" "$dir/lv2.wav" >/dev/null; then
    echo "lv2apply's output is its input: the settings were not applied"
    exit 1
  fi
}

check defaults_noise_48k noise 48000
check defaults_sweep_44k1 sweep 44100
check 500Hz_6dB_noise_48k noise 48000 Cutoff 500 Gain 6
check 500Hz_6dB_sweep_44k1 sweep 44100 Cutoff 500 Gain 6
check 500Hz_6dB_noise_96k noise 96000 Cutoff 500 Gain 6
