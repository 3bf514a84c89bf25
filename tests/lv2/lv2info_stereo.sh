#!/usr/bin/env bash
# lilv's lv2info shows the stereo plug-in of the bundle as its Turtle file
# describes it: its name, the left and right audio ports of an input and an
# output group with their designations, and the controls after them.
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
  'Name: *Quarlen 1st-order low shelf example \(stereo\)$'
  'Class: *Equaliser Plugin$'
  'Port 0:' 'AudioPort' 'InputPort' 'Symbol: *in_l$' "Group: *$uri#input$" 'Designation: .*port-groups#left$'
  'Port 1:' 'AudioPort' 'InputPort' 'Symbol: *in_r$' "Group: *$uri#input$" 'Designation: .*port-groups#right$'
  'Port 2:' 'AudioPort' 'OutputPort' 'Symbol: *out_l$' "Group: *$uri#output$" 'Designation: .*port-groups#left$'
  'Port 3:' 'AudioPort' 'OutputPort' 'Symbol: *out_r$' "Group: *$uri#output$" 'Designation: .*port-groups#right$'
  'Port 4:' 'ControlPort' 'Symbol: *cutoff$'
  'Port 5:' 'ControlPort' 'Symbol: *gain$'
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
if grep -q 'Port 6:' <<<"$info"; then
  echo "lv2info shows more than six ports"
  exit 1
fi
