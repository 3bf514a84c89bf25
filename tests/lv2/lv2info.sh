#!/usr/bin/env bash
# lilv's lv2info finds the bundle on LV2_PATH and shows the plug-in as the
# Turtle files describe it: class, name, vendor, features, the four ports
# with their symbols, names and ranges.
set -euo pipefail
lv2_path=$1
uri=$2
if ! command -v lv2info >/dev/null; then
  echo "lv2info is missing: apt-get install -y lilv-utils"
  exit 77
fi
info=$(LV2_PATH="$lv2_path:/usr/lib/lv2" lv2info "$uri" 2>/dev/null)
echo "$info"
# Each line that must appear, in this order.
expected=(
  'Name: *Quarlen 1st-order low shelf example$'
  'Class: *Equaliser Plugin$'
  'Author: *Velkaran$'
  'Optional Features: *http://lv2plug.in/ns/lv2core#hardRTCapable$'
  'Port 0:' 'AudioPort' 'Symbol: *in$' 'Name: *Input$'
  'Port 1:' 'AudioPort' 'Symbol: *out$' 'Name: *Output$'
  'Port 2:' 'ControlPort' 'InputPort' 'Symbol: *cutoff$' 'Name: *Cutoff$'
  'Minimum: *20.000000$' 'Maximum: *20000.000000$' 'Default: *1000.000000$' 'port-props#logarithmic$'
  'Port 3:' 'ControlPort' 'InputPort' 'Symbol: *gain$' 'Name: *Gain$'
  'Minimum: *-20.000000$' 'Maximum: *20.000000$' 'Default: *0.000000$'
)
rest=$info
for pattern in "${expected[@]}"; do
  line=$(grep -n -m1 -E "$pattern" <<<"$rest" | cut -d: -f1 || true)
  if [ -z "$line" ]; then
    echo "lv2info shows no line matching '$pattern' where it belongs"
    exit 1
  fi
  rest=$(tail -n +"$((line + 1))" <<<"$rest")
done
if grep -q 'Port 4:' <<<"$info"; then
  echo "lv2info shows more than four ports"
  exit 1
fi
