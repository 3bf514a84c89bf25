# What the lv2info tests share, sourced by them: lv2info's view of one
# plug-in, and the check that its lines come in the order expected.

# show_plugin DIR URI: sets info to what lilv's lv2info shows of URI with DIR
# first on the LV2 path, and prints it; skips the test (77) without lv2info.
show_plugin() {
  local lv2_path=$1 uri=$2
  if ! command -v lv2info >/dev/null; then
    echo "lv2info is missing: apt-get install -y lilv-utils"
    exit 77
  fi
  info=$(LV2_PATH="$lv2_path:/usr/lib/lv2" lv2info "$uri" 2>/dev/null)
  echo "$info"
}

# expect_in_order PORTS PATTERN...: each pattern matches a line of info after
# the line the one before it matched, and the plug-in has PORTS ports, no more.
expect_in_order() {
  local ports=$1 rest=$info line pattern
  shift
  for pattern in "$@"; do
    line=$(grep -n -m1 -E "$pattern" <<<"$rest" | cut -d: -f1 || true)
    if [ -z "$line" ]; then
      echo "lv2info shows no line matching '$pattern' where it belongs"
      exit 1
    fi
    rest=$(tail -n +"$((line + 1))" <<<"$rest")
  done
  if grep -q "Port $ports:" <<<"$info"; then
    echo "lv2info shows more than $ports ports"
    exit 1
  fi
}
