#!/usr/bin/env bash
# shelvix-host takes NAME.clap wherever it takes NAME.vst3: render writes the
# same samples (settings, automation of either parameter, any block size),
# response measures the same curves, info describes the same ports and
# parameters. CLAP declares no units, so the .clap's values are bare
# numbers: labels are compared without " Hz" and " dB". The texts shown
# differ by design (the .clap writes the nearest hundredth, the .vst3
# truncates): info is compared without them, and the .clap's are checked.
#   shelvix_host_reads_clap.sh TOOL VST3_BUNDLE CLAP_FILE
set -euo pipefail
tool=$1 vst3=$2 clap=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
withoutUnits() { sed -e 's/ Hz\b//g' -e 's/ dB\b//g' -e 's/\(vst3\|clap\)\././g' "$@"; }
fail() { echo "$*"; exit 1; }
# The same samples: the files from their data chunk on (the PEAK chunk
# before it holds the time of writing).
sameSamples() {
  local at
  at=$(grep -obUa 'data' "$1" | head -1 | cut -d: -f1)
  [ -n "$at" ] && cmp -s "$1" "$2" -i "$at"
}

"$tool" generate noise in.wav --rate 44100 --seconds 2 --sample-format float >/dev/null
renders=(
  "--set Cutoff=500 --set Gain=6"
  "--set Cutoff=500 --automate Gain=0s:6,1s:-12,1.5s:3 --block 333"
  "--automate Cutoff=0.3s:50,0.7s:4000 --set Gain=4.5 --block 1"
  "--automate Cutoff=0:20000,30000:20 --automate Gain=100:-20,200:20 --block 4096"
)
for i in "${!renders[@]}"; do
  # shellcheck disable=SC2086
  "$tool" render "$vst3" in.wav "vst3.$i.wav" ${renders[$i]} >/dev/null
  # shellcheck disable=SC2086
  "$tool" render "$clap" in.wav "clap.$i.wav" ${renders[$i]} >/dev/null
  sameSamples "vst3.$i.wav" "clap.$i.wav" || fail "render ${renders[$i]}: the samples differ"
  echo "render ${renders[$i]}: the same samples"
done

for format in vst3 clap; do
  bundle=$vst3
  [ "$format" = clap ] && bundle=$clap
  "$tool" response "$bundle" --set Gain=-12,6 --set Cutoff=700 --rate 96000 --csv -o "$format.svg" |
    withoutUnits >"$format.response.txt"
  withoutUnits "$format.csv" >"$format.response.csv"
  "$tool" info "$bundle" | sed -n '/^Buses/,$p' | withoutUnits | grep -v 'latency\|layouts' >"$format.info.shown.txt"
  sed -e 's/shown as [0-9.-]* to [0-9.-]*/shown as …/' -e 's/shown as [0-9.-]*,/shown as …,/' \
    "$format.info.shown.txt" >"$format.info.txt"
done
diff vst3.response.txt clap.response.txt || fail "response prints other readings"
diff vst3.response.csv clap.response.csv || fail "response writes another CSV"
echo "response: the same readings and CSV ($(wc -l <clap.csv) lines)"
diff vst3.info.txt clap.info.txt || fail "info describes other ports or parameters"
echo "info: the same ports and parameters"
grep -q 'default 1000 (shown as 1000.00,' clap.info.shown.txt && grep -q 'shown as 20.00 to 20000.00' clap.info.shown.txt ||
  fail "the .clap does not show its Cutoff to the nearest hundredth"
"$tool" info "$clap" | grep -q '^  0  example\.velkaran\.shelvix$' || fail "info names no CLAP plug-in"
