#!/usr/bin/env bash
# Debian's lv2apply (lilv-utils) filters a stereo file through the LV2
# stereo plug-in, one instance for both channels. Each channel must be bit
# for bit shelvix-host's render of that channel alone through the VST 3
# bundle, from sample 0: no channel starts on another's filter memory.
#   lv2apply_stereo.sh TOOL COMPARE INTERLEAVE VST3_BUNDLE LV2_PATH URI
set -euo pipefail
tool=$1 compare=$2 interleave=$3 vst3=$4 lv2_path=$5 uri=$6
if ! command -v lv2apply >/dev/null; then
  echo "lv2apply is missing: apt-get install -y lilv-utils"
  exit 77
fi
if ! grep -rqF "<$uri>" "$lv2_path"/*/manifest.ttl; then
  echo "$uri: not in this build's bundle, not tried"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export LV2_PATH="$lv2_path"
"$tool" generate noise left.wav --seconds 2 --sample-format float --seed 1 >/dev/null
"$tool" generate sweep right.wav --seconds 2 --sample-format float --level -3 >/dev/null
"$interleave" stereo.wav left.wav right.wav
lv2apply -i stereo.wav -o out.wav -c cutoff 500 -c gain 6 "$uri"
for k in 1 2; do
  side=left
  [ $k = 2 ] && side=right
  "$tool" render "$vst3" $side.wav expected-$k.wav --set Cutoff=500 --set Gain=6 -q
  # At the defaults the plug-in gives back float input bit for bit: a channel taken out unchanged.
  "$tool" render "$vst3" out.wav got-$k.wav --channel $k -q
  printf 'channel %s: ' $k
  "$compare" expected-$k.wav got-$k.wav
done
