#!/usr/bin/env bash
# The layers below the formats know no plug-in format, and no format knows
# another: dsp/, engine/, metadata/ and core/ include only from each other,
# and each format's folder (vst3/, lv2/, clap/, whichever exist) only from
# those layers and from itself. A header of another folder (a format, host/,
# tools/, tests/) named in a quoted include fails the check.
set -euo pipefail
cd "$1"
shared=(dsp engine metadata core)
formats=(vst3 lv2 clap)
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'

# Quoted includes under the folder $1 that name a folder other than those allowed ($2, a|b|c).
foreign_includes() {
  grep -rnE "${include}" "$1" | grep -vE "^[^:]*:[0-9]+:${include#^}($2)/" || true
}

allowed_shared=$(IFS='|'; echo "${shared[*]}")
failed=0
for dir in "${shared[@]}"; do
  [ -d "$dir" ] || continue
  found=$(foreign_includes "$dir" "$allowed_shared")
  if [ -n "$found" ]; then
    echo "$found"
    echo "$dir/ is a format-free layer and includes from outside ${shared[*]} (above)"
    failed=1
  fi
done
present=()
for format in "${formats[@]}"; do
  [ -d "$format" ] || continue
  present+=("$format")
  found=$(foreign_includes "$format" "$allowed_shared|$format")
  if [ -n "$found" ]; then
    echo "$found"
    echo "$format/ includes from outside its own folder and ${shared[*]} (above)"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "${shared[*]} include only each other; ${present[*]} include only those and themselves"
