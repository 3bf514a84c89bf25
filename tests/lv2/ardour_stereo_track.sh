#!/usr/bin/env bash
# Ardour 7 (Debian's, driven headless through ardour7-lua with its dummy
# backend) puts each LV2 plug-in of the bundle on a stereo track: it records
# noise on both channels, bounces the take through the plug-in, and each
# bounced channel must be bit for bit shelvix-host's render of that
# channel through the VST 3 bundle. The mono plug-in runs as two instances,
# the stereo one as one.
#   ardour_stereo_track.sh TOOL COMPARE VST3_BUNDLE LV2_PATH URI=INSTANCES...
set -euo pipefail
tool=$1 compare=$2 vst3=$3 lv2_path=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v ardour7-lua >/dev/null; then
  echo "ardour7-lua is missing: apt-get install -y ardour"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
# Ardour's configuration and plug-in cache stay in the scratch folder.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
export LV2_PATH=$lv2_path SESSION_NAME=take
fail() { echo "$*"; exit 1; }
for pair in "$@"; do
  uri=${pair%=*} expected=${pair##*=}
  if ! grep -rqF "<$uri>" "$lv2_path"/*/manifest.ttl; then
    echo "$uri: not in this build's bundle, not tried"
    continue
  fi
  export SESSION_DIR=$scratch/session-${expected} PLUGIN_URI=$uri
  timeout 300 ardour7-lua "$here/ardour/record_noise.lua" >"$SESSION_DIR.record.log" 2>&1 ||
    fail "recording failed: $(tail -3 "$SESSION_DIR.record.log")"
  timeout 300 ardour7-lua "$here/ardour/bounce_through_plugin.lua" >"$SESSION_DIR.bounce.log" 2>&1 ||
    fail "the bounce failed: $(tail -3 "$SESSION_DIR.bounce.log")"
  instances=$(sed -n 's/^instances //p' "$SESSION_DIR.bounce.log")
  [ "$instances" = "$expected" ] || fail "$uri: Ardour runs ${instances:-no} instances, not $expected"
  files=$(echo "$SESSION_DIR"/interchange/*/audiofiles)
  for side in L R; do
    take=$(ls "$files"/Take1_*"%$side.wav")
    "$tool" render "$vst3" "$take" "$scratch/expected-$side.wav" --set Cutoff=500 --set Gain=6 -q
    printf '%s, channel %s: ' "$uri" "$side"
    "$compare" "$scratch/expected-$side.wav" "$files/bounced%$side.wav"
  done
  echo "$uri: $instances instance(s) on the stereo track, both channels as shelvix-host renders them"
done
