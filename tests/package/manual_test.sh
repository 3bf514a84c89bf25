#!/usr/bin/env bash
# shelvix-host(1): groff renders it without a warning; it has the sections a
# user looks for; every command `shelvix-host --help` lists has its entry and
# its own options section, and every option of every --help is in the
# section of its command (the options of all commands under "Every command").
set -euo pipefail
tool=$1 page=$2
here=$(dirname "$0")
fail() { echo "manual test: $*" >&2; exit 1; }

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"

# Plain text, one paragraph per line, no hyphenation: each name reads whole.
text=$(groff -man -Tascii -rLL=1000n -rHY=0 -P-cbou "$page")
section() {  # the text under a heading (SH at column 0, SS at column 3) up to the next one
  awk -v heading="$1" '
    /^[A-Z]/ || /^   [^ ]/ { inside = ($0 == heading || $0 == "   " heading); next }
    inside' <<<"$text"
}
for heading in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" ENVIRONMENT EXAMPLES; do
  grep -qx "$heading" <<<"$text" || fail "no section $heading"
done

checked=0
while read -r command word; do
  if [ "$command" = - ] && [[ $word != -* ]]; then
    section COMMANDS | grep -qE "^ +$word( |$)" || fail "command $word has no entry under COMMANDS"
    [ -n "$(section "$word")" ] || fail "command $word has no options section"
  elif [ "$command" = - ] || [ "$word" = -h ] || [ "$word" = --help ]; then
    section "Every command" | grep -qw -- "$word" || fail "$word is not under 'Every command'"
  else
    section "$command" | grep -qw -- "$word" || fail "$command $word is not in the section $command"
  fi
  checked=$((checked + 1))
done < <(bash "$here/help_options.sh" "$tool")
echo "manual test: no groff warning; $checked commands and options of --help in the page"
