#!/usr/bin/env bash
# lilv's lv2info finds the bundle on LV2_PATH and shows the plug-in as the
# Turtle files describe it: class, name, vendor, features, the four ports
# with their symbols, names and ranges.
set -euo pipefail
lv2_path=$1
uri=$2
source "$(dirname "$0")/lv2info_lines.sh"
show_plugin "$lv2_path" "$uri"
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
expect_in_order 4 "${expected[@]}"
