#!/usr/bin/env bash
# The bash completion of shelvix-host, loaded as bash-completion loads it and
# asked as bash asks it (COMP_WORDS, COMP_CWORD), in a scratch folder with a
# bundle of each kind, audio files and other files: a table of command lines
# and the words each must complete to (folders come along where files are
# asked for, to walk through); and every option `--help` lists for a
# command is completed after that command.
set -euo pipefail
tool=$1 completion=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "completion test: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir a.vst3 a.lv2 notes && touch a.clap a.wav a.FLAC a.txt curve.svg a.json

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
compopt() { :; }  # (bash allows it only while it completes a real line)
[[ $(complete -p shelvix-host) == *"-F _shelvix_host shelvix-host" ]] || fail "shelvix-host has no completion function"

completions() {  # the command line, the last word being completed
  local line=$1
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _shelvix_host shelvix-host "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed 's|/$||' | sort | tr '\n' ' ' | sed 's/ $//'
}

# command line | the completions, sorted
cases=(
  "shelvix-host |demo generate info moduleinfo render response"
  "shelvix-host re|render response"
  "shelvix-host --v|--version"
  "shelvix-host info a|a.clap a.lv2 a.vst3"
  "shelvix-host info --j|--json"
  "shelvix-host info -|--help --json --plugin -h"
  "shelvix-host render a.vst3 a.wav -q -|- --automate --automate-file --block --channel --dither --format --help --plugin --quiet --ramp-step --sample-format --set --zero-non-finite -h -q"
  "shelvix-host render --set |Cutoff= Gain="
  "shelvix-host render a.vst3 --set G|Gain="
  "shelvix-host response a.vst3 --set C|Cutoff="
  "shelvix-host render a.vst3 --automate |Cutoff= Gain="
  "shelvix-host info n|notes"
  "shelvix-host render a.vst3 a|a.FLAC a.lv2 a.vst3 a.wav"
  "shelvix-host render a.vst3 --set Gain=6 a.wav a.|a.FLAC a.lv2 a.vst3 a.wav"
  "shelvix-host render a.vst3 --format r|raw rf64"
  "shelvix-host render a.vst3 --format m|m1a mat mp3 mpc"
  "shelvix-host render a.vst3 --format a|aif aiff au avr"
  "shelvix-host render a.vst3 --sample-format pcm|pcm16 pcm24 pcm32"
  "shelvix-host generate |noise sweep"
  "shelvix-host generate sweep a|a.FLAC a.lv2 a.vst3 a.wav"
  "shelvix-host generate --sample-format |double float pcm16 pcm24 pcm32"
  "shelvix-host response a.vst3 -o c|curve.svg"
  "shelvix-host moduleinfo a.vst3 -o a|a.json a.lv2 a.vst3"
  "shelvix-host demo a.vst3 --out n|notes"
  "shelvix-host render a.vst3 --block |"
)
for case in "${cases[@]}"; do
  line=${case%%|*} want=${case#*|}
  got=$(completions "$line")
  [ "$got" = "$want" ] || fail "'$line' completes to '$got', not '$want'"
done

# Every option of every command's --help, after that command.
while read -r command word; do
  [ "$command" = - ] && continue
  grep -qx -- "$word" < <(completions "shelvix-host $command ${word:0:2}" | tr ' ' '\n') ||
    fail "'shelvix-host $command ${word:0:2}' does not offer $word"
done < <(bash "$here/help_options.sh" "$tool")
echo "completion test: ${#cases[@]} command lines, and every option of --help"
