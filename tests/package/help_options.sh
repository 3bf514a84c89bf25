#!/usr/bin/env bash
# Prints what `shelvix-host --help` offers, one "COMMAND WORD" per line: the
# commands under the top level's name "-", then each command's options
# ("render --set", "render -q"). Reads only the first column of the Options
# and Subcommands sections, so descriptions that mention options don't count.
set -euo pipefail
tool=$1

# The names in the first column of a help text's Options section, or of its
# Subcommands section when $2 is "commands".
first_column() {
  awk -v want="${2:-options}" '
    /^[A-Za-z][A-Za-z ]*:$/ { section = $0; next }
    want == "options" && section == "Options:" && /^  +-/ {
      n = split($1, names, ",")
      for (i = 1; i <= n; i++) print names[i]
    }
    want == "commands" && section == "Subcommands:" && /^  +[a-z]/ { print $1 }
  ' <<<"$1"
}

top=$("$tool" --help)
commands=$(first_column "$top" commands)
[ -n "$commands" ] || { echo "no commands in shelvix-host --help" >&2; exit 1; }
for word in $(first_column "$top") $commands; do echo "- $word"; done
for command in $commands; do
  for word in $(first_column "$("$tool" "$command" --help)"); do echo "$command $word"; done
done
