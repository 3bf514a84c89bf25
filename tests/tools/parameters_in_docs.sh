#!/usr/bin/env bash
# Every parameter the built bundle reports (shelvix-host info, $1) is where
# users read about it: README's list at the top names it in bold, the manual
# page's description names it, with its range, and the bash completion
# offers NAME= after --set and --automate. A parameter added to the rows
# fails here until the documentation has it.
set -euo pipefail
tool=$1 bundle=$2 readme=$3 manual=$4 completion=$5
fail() { echo "parameters in the docs: $*" >&2; exit 1; }

info=$("$tool" info "$bundle")
titles=$(awk '/^Parameters/ { inside = 1; next } inside && /^[^ ]/ { exit } inside && /^  [^ ]/ { print $1 }' <<<"$info")
[ -n "$titles" ] || fail "info lists no parameters"
count=0
while IFS= read -r title; do
  count=$((count + 1))
  grep -qF "**$title**" "$readme" || fail "README does not name $title in its parameter list"
  grep -qx "\.B $title" "$manual" || fail "the manual page's description does not name $title"
  grep -qE "compgen -W \"[^\"]*\\b$title=" "$completion" || fail "the completion does not offer $title="
  echo "$title: in README, the manual page and the completion"
done <<<"$titles"
words=(zero one two three four five six seven eight nine)
grep -q "with ${words[$count]} parameters" "$manual" || fail "the manual page does not say 'with ${words[$count]} parameters'"
grep -q "with ${words[$count]}$" "$readme" || grep -q "with ${words[$count]} " "$readme" ||
  fail "README does not say it has ${words[$count]} parameters"
