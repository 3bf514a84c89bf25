#!/usr/bin/env bash
# lilv's lv2info shows the stereo plug-in of the bundle as its Turtle file
# describes it: its name, the left and right audio ports of an input and an
# output group with their designations, and the controls after them.
set -euo pipefail
lv2_path=$1
uri=$2
source "$(dirname "$0")/lv2info_lines.sh"
show_plugin "$lv2_path" "$uri"
# Each line that must appear, in this order.
expected=(
  'Name: *Quarlen 1st-order low shelf example \(stereo\)$'
  'Class: *Equaliser Plugin$'
  'Port 0:' 'AudioPort' 'InputPort' 'Symbol: *in_l$' "Group: *$uri#input$" 'Designation: .*port-groups#left$'
  'Port 1:' 'AudioPort' 'InputPort' 'Symbol: *in_r$' "Group: *$uri#input$" 'Designation: .*port-groups#right$'
  'Port 2:' 'AudioPort' 'OutputPort' 'Symbol: *out_l$' "Group: *$uri#output$" 'Designation: .*port-groups#left$'
  'Port 3:' 'AudioPort' 'OutputPort' 'Symbol: *out_r$' "Group: *$uri#output$" 'Designation: .*port-groups#right$'
  'Port 4:' 'ControlPort' 'Symbol: *cutoff$'
  'Port 5:' 'ControlPort' 'Symbol: *gain$'
)
expect_in_order 6 "${expected[@]}"
