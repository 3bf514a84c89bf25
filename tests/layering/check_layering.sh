#!/usr/bin/env bash
# The signal path and the constant data know no plug-in format: nothing in
# dsp/, engine/ or metadata/ includes a header of vst3/ or lv2/, and the two
# formats share only those layers, never each other's code.
set -euo pipefail
cd "$1"
include='#[[:space:]]*include[[:space:]]*"'
if grep -rnE "$include(vst3|lv2)/" dsp engine metadata; then
  echo "format headers included from the format-free layers (above)"
  exit 1
fi
if grep -rnE "${include}vst3/" lv2 || grep -rnE "${include}lv2/" vst3; then
  echo "one plug-in format includes the other's headers (above)"
  exit 1
fi
echo "dsp/, engine/ and metadata/ include nothing of vst3/ or lv2/, and neither format includes the other"
