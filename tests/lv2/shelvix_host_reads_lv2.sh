#!/usr/bin/env bash
# shelvix-host takes the LV2 bundle wherever it takes the VST 3 one, through
# lilv: render writes the same samples (settings, automation of either
# parameter, any block size), response measures the same curves, info shows the ports' units and ranges;
# --plugin picks a plug-in by its URI and names those there are when it
# finds none.
#   shelvix_host_reads_lv2.sh TOOL VST3_BUNDLE LV2_BUNDLE URI
set -euo pipefail
tool=$1 vst3=$2 lv2=$3 uri=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
fail() { echo "$*"; exit 1; }
# The same samples: the files from their data chunk on (the PEAK chunk
# before it holds the time of writing).
sameSamples() {
  local at
  at=$(grep -obUa 'data' "$1" | head -1 | cut -d: -f1)
  [ -n "$at" ] && cmp -s "$1" "$2" -i "$at"
}

"$tool" --version | grep -q '^plug-in formats: VST 3, CLAP, LV2$' || fail "--version does not list LV2"
"$tool" generate noise in.wav --rate 44100 --seconds 2 --sample-format float >/dev/null
renders=(
  "--set Cutoff=500Hz --set Gain=6dB"
  "--set Cutoff=500 --automate Gain=0s:6,1s:-12,1.5s:3 --block 333"
  "--automate Cutoff=0.3s:50,0.7s:4000 --set Gain=4.5 --block 1"
  "--automate Cutoff=0:20000,30000:20 --automate Gain=100:-20,200:20 --block 4096"
)
for i in "${!renders[@]}"; do
  # shellcheck disable=SC2086
  "$tool" render "$vst3" in.wav "vst3.$i.wav" ${renders[$i]} >/dev/null
  # shellcheck disable=SC2086
  "$tool" render "$lv2" in.wav "lv2.$i.wav" ${renders[$i]} >/dev/null
  sameSamples "vst3.$i.wav" "lv2.$i.wav" || fail "render ${renders[$i]}: the samples differ"
  echo "render ${renders[$i]}: the same samples"
done
for format in vst3 lv2; do
  bundle=$vst3
  [ "$format" = lv2 ] && bundle=$lv2
  "$tool" response "$bundle" --set Gain=-12,6 --set Cutoff=700 --rate 96000 --csv -o "$format.svg" | grep -v "^wrote" >"$format.response.txt"
done
diff vst3.response.txt lv2.response.txt || fail "response prints other readings"
diff vst3.csv lv2.csv || fail "response writes another CSV"
echo "response: the same readings and CSV ($(wc -l <lv2.csv) lines)"

"$tool" info "$lv2" >info.txt
for line in "  0  $uri" "     range 20 to 20000 Hz (shown as 20 to 20000)" "     range -20 to 20 dB (shown as -20 to 20)" \
  "     default 1000 Hz (shown as 1000, normalized 0.5663233348)" '  audio input 0  "Input"  1 channel, main, active by default'; do
  grep -qxF -- "$line" info.txt || fail "info shows no line '$line'"
done
"$tool" info "$lv2" --json >info.json
grep -q '"units": "Hz"' info.json && grep -q '"units": "dB"' info.json || fail "info --json gives no units"
echo "info: the URI, the ports' units and ranges"

if "$tool" info "$lv2" --plugin https://example.org/none >none.txt 2>&1; then fail "an unknown URI is taken"; fi
grep -q "no such plug-in; it holds $uri, $uri-stereo\$" none.txt || fail "an unknown URI: $(cat none.txt)"
echo "--plugin with an unknown URI: $(cat none.txt)"
