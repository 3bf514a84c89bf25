#!/usr/bin/env bash
# The signal path and the constant data know no plug-in format: nothing in
# dsp/, engine/ or metadata/ includes a header of vst3/ or lv2/.
set -euo pipefail
cd "$1"
if grep -rnE '#[[:space:]]*include[[:space:]]*"(vst3|lv2)/' dsp engine metadata; then
  echo "format headers included from the format-free layers (above)"
  exit 1
fi
echo "dsp/, engine/ and metadata/ include nothing of vst3/ or lv2/"
