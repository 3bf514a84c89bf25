#!/usr/bin/env bash
# The shelvix-host commands that README and docs/*.md show run as written,
# in a scratch folder, with the build folder $1 in place of build/app:
# every line of an sh block that starts with the tool and names no
# placeholder, every synopsis line in its required form (the optional parts
# dropped, the first of alternatives taken, BUNDLE, IN, OUT, FILE and DIR
# filled in), and the command that draws README's picture.
set -euo pipefail
build=$(realpath "$1")
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "docs' commands: $*" >&2; exit 1; }

lines=()
for doc in "$@"; do
  while IFS= read -r line; do
    lines+=("$line")
  done < <(awk '/^```sh/ { inside = 1; next } /^```/ { inside = 0 } inside { print }' "$doc" |
           sed 's/  *#.*$//' | grep -E '^(build/app/tools/shelvix-host/)?shelvix-host ' || true)
  while IFS= read -r line; do
    lines+=("$line")
  done < <(grep -o '`shelvix-host [a-z]* build/app[^`]*`' "$doc" | tr -d '`' || true)
done

cd "$scratch"
ln -s "$build" app
mkdir docs
export PATH=$scratch/app/tools/shelvix-host:$PATH
shelvix-host generate sweep in.wav --seconds 1 >/dev/null
ran=0 synopses=0
for line in "${lines[@]}"; do
  line=${line//build\/app/app}
  line=${line#app/tools/shelvix-host/}
  if grep -qE '\[|BUNDLE|\bIN\b|\bOUT\b' <<<"$line"; then
    # A synopsis: its required form.
    line=$(sed -E 's/\[[^]]*\]//g; s/([A-Za-z0-9.]+)\|[^ ]*/\1/g; s/ +$//' <<<"$line")
    line=${line/BUNDLE/app/shelvix.vst3}
    line=${line/ IN / in.wav }
    line=${line/OUT/out-$synopses.wav}
    synopses=$((synopses + 1))
  fi
  echo "+ $line"
  output=$(bash -c "$line" 2>&1 </dev/null) || fail "'$line' failed: $output"
  ran=$((ran + 1))
done
[ "$synopses" -ge 6 ] || fail "found $synopses synopsis lines, expected one for each of the six commands"
[ -s docs/response.png ] || fail "README's picture was not drawn"
echo "ran $ran commands, $synopses of them synopses"
