#!/usr/bin/env bash
# The Windows installer of the build folder $1, made by cpack into a scratch
# folder, with Wine $2 in a fresh prefix there: an install into a folder that
# may not be written fails and leaves nothing; msiexec /i /qn puts the files,
# as the zip lays them out, where hosts look, beside another vendor's
# plug-ins; a host's scan ($3) finds and loads every bundle in Common
# Files\VST3 and the CLAP file in Common Files\CLAP; the installed bundle plays
# Linux's bits ($4, the processor tests' fingerprint), the installed CLAP file
# the bundle's ($5) and the installed stereo bundle the mono one's on every
# channel ($6, the stereo tests, where the build has them); the Add/Remove
# Programs entry; installing again changes nothing; a newer version replaces
# it; an older one refuses to go over the newer; msiexec /x leaves the
# prefix's files and Windows Installer's registry values as they were before
# the first install.
set -euo pipefail
build=$1 wine=$2 scan=$3 processor_tests=$4 clap_tests=$5 stereo_tests=${6:-}
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
locked=$WINEPREFIX/drive_c/Locked
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -d "$locked" ] && { chattr -i "$locked" 2>/dev/null || chmod u+w "$locked"; }
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "msi test: $*" >&2; exit 1; }

# Windows paths of the scratch files, through Wine's drive Z: (the root).
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
# Wine hands back a Windows exit code modulo 256: 1603 (ERROR_INSTALL_FAILURE) is 67.
install_failure=$((1603 % 256))
msiexec() {
  local log=$1
  shift
  status=0
  timeout 120 "$wine" msiexec "$@" /qn /l*v "$(windows_path "$scratch/$log")" || status=$?
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
newer_version=${version%%.*}.$(($(cut -d. -f2 <<<"$version") + 1)).0
# cpack's MSI and zip of a version into $scratch/VERSION.
package() {
  local version=$1 out=$scratch/$1 name=shelvix-$1-x86_64-win
  cpack --config "$build/CPackConfig.cmake" -B "$out" -D CPACK_PACKAGE_VERSION="$version" \
    -D CPACK_PACKAGE_FILE_NAME="$name" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  [ -f "$out/$name.msi" ] && [ -f "$out/$name.zip" ] || fail "cpack made no $name.msi and .zip: $(ls "$out")"
}
package "$version"
package "$newer_version"
msi=$scratch/$version/shelvix-$version-x86_64-win.msi
newer_msi=$scratch/$newer_version/shelvix-$newer_version-x86_64-win.msi
# (msiinfo writes the table's lines as Windows does, with CR LF.)
property() { msiinfo export "$1" Property | tr -d '\r' | awk -v name="$2" '$1 == name { print $2 }'; }
code=$(property "$msi" ProductCode) newer_code=$(property "$newer_msi" ProductCode)
upgrade_code=$(property "$msi" UpgradeCode)
[ -n "$code" ] && [ "$code" != "$newer_code" ] || fail "the ProductCode is not one per version: $code, $newer_code"
[ "$upgrade_code" = "$(property "$newer_msi" UpgradeCode)" ] ||
  fail "the UpgradeCode changed with the version"
# Every folder is a Windows Installer property or a name below one: no drive, no path.
if msiinfo export "$msi" Directory | tr -d '\r' | tail -n +4 | cut -f3 | grep -E ':|\\'; then
  fail "the Directory table names a path (above), not folders below Windows Installer's properties"
fi
(cd "$scratch/$version" && cmake -E tar xf "shelvix-$version-x86_64-win.zip")
layout=$scratch/$version/shelvix-$version-x86_64-win
[ -f "$layout/VST3/shelvix.vst3/Contents/x86_64-win/shelvix.vst3" ] && [ -f "$layout/CLAP/shelvix.clap" ] ||
  fail "the zip does not hold VST3\\shelvix.vst3 and CLAP\\shelvix.clap"

if ! timeout 180 wineboot --init >/dev/null 2>&1; then
  fail "wineboot could not set up $WINEPREFIX within 180 s"
fi
common="$WINEPREFIX/drive_c/Program Files/Common Files"
# Another vendor's plug-ins, which uninstalling must leave.
mkdir -p "$common/VST3/Other.vst3/Contents/x86_64-win" "$common/CLAP"
echo other >"$common/VST3/Other.vst3/Contents/x86_64-win/Other.vst3"
echo other >"$common/CLAP/other.clap"

mkdir "$locked"

# What the prefix holds: its files (but Wine's own folders, with the
# installer's cache of packages among them) and every value under the
# registry keys of Windows Installer, the uninstall entries and the vendor
# (the registry as the server writes it when it ends). Keys without values
# are left out: Wine's rollback empties the component keys it made without
# deleting them.
snapshot() {
  wineserver -w
  (cd "$WINEPREFIX/drive_c" && find . \( -path ./windows -o -path ./users -o -path ./ProgramData \) -prune -o -print &&
    { find ./windows/Installer -type f 2>/dev/null || true; }) | sort
  awk '/^\[/ { key = $1; next } /^["@]/ && tolower(key) ~ /installer|uninstall|shelvix|velkaran/ { print key " " $0 }' \
    "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sort
}
snapshot >"$scratch/before"
unchanged() {
  snapshot >"$scratch/after"
  diff "$scratch/before" "$scratch/after" >&2 || fail "$1 left the prefix changed (above: < gone, > added)"
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entries() { timeout 60 "$wine" reg query "$uninstall_key" | grep -o '{[0-9A-F-]*}' | sort | tr '\n' ' ' || true; }
readme_version() { sed -n '1s/^Shelvix \([0-9.]*\) .*/\1/p' "$WINEPREFIX/drive_c/Program Files/Velkaran/Shelvix/README.txt"; }

# A folder that may not be written (immutable for root, read-only otherwise):
# Windows Installer fails and rolls back.
chattr +i "$locked" 2>/dev/null || chmod a-w "$locked"
if touch "$locked/probe" 2>/dev/null; then
  rm -f "$locked/probe"
  echo "msi test: no folder here may be made unwritable; the refused install is not tried"
else
  msiexec locked.log /i "$(windows_path "$msi")" 'VST3DIR=C:\Locked\VST3\'
  [ "$status" -eq "$install_failure" ] || fail "an install into a folder it may not write ended with status $status"
  # (Wine logs the action that failed; Windows logs error 1310 with it, "Error writing to file".)
  grep -aq "InstallFiles. Return value 0" "$scratch/locked.log" || fail "the refused install did not fail in InstallFiles"
  unchanged "the failed install into C:\\Locked"
fi
# Writable again at once: a run killed later by a signal that no trap sees
# (SIGKILL) leaves nothing that rm -rf cannot remove.
chattr -i "$locked" 2>/dev/null || chmod u+w "$locked"

# The install, and where a host looks.
msiexec install.log /i "$(windows_path "$msi")"
[ "$status" -eq 0 ] || fail "msiexec /i ended with status $status (log: $(tail -5 "$scratch/install.log"))"
for folder in VST3 CLAP; do
  diff -r --exclude=Other.vst3 --exclude=other.clap "$layout/$folder" "$common/$folder" >&2 ||
    fail "Common Files\\$folder does not hold the zip's $folder"
done
diff -r <(cd "$layout" && cat README.txt LICENSE.txt) <(cd "$WINEPREFIX/drive_c/Program Files/Velkaran/Shelvix" && cat README.txt LICENSE.txt) >&2 ||
  fail "Program Files\\Velkaran\\Shelvix does not hold the README and the licence"
found=$(timeout 60 "$wine" "$scan" 2>"$scratch/scan.log" | tr -d '\r')
for plugin in "$layout"/VST3/*.vst3 "$layout"/CLAP/*.clap; do
  relative=${plugin#"$layout/"}
  plugin="C:\\Program Files\\Common Files\\${relative//\//\\}"
  grep -Fxq "$plugin" <<<"$found" || fail "the folder scan did not load $plugin (it found: $found; $(cat "$scratch/scan.log"))"
done
# host WHAT PROGRAM FILTER: runs the test program's tests FILTER (one at least
# must run) with the environment the caller gives it.
host() {
  timeout 120 "$wine" "$2" --gtest_filter="$3" >"$scratch/host.log" 2>&1 && grep -q '^\[  PASSED  \] [1-9]' "$scratch/host.log" ||
    { cat "$scratch/host.log" >&2; fail "$1"; }
}
bundle='C:\Program Files\Common Files\VST3\shelvix.vst3' clap='C:\Program Files\Common Files\CLAP\shelvix.clap'
SHELVIX_BUNDLE=$bundle host "the installed bundle does not play Linux's bits" "$processor_tests" 'ProcessorFingerprint.*'
SHELVIX_BUNDLE=$bundle SHELVIX_CLAP=$clap host "the installed CLAP file does not play the installed bundle's bits" \
  "$clap_tests" 'SameAsVst3AndLv2.*'
if [ -n "$stereo_tests" ]; then
  SHELVIX_BUNDLE=$bundle SHELVIX_STEREO_BUNDLE='C:\Program Files\Common Files\VST3\shelvix-stereo.vst3' \
    host "the installed stereo bundle does not play the installed mono bundle's bits" "$stereo_tests" 'StereoBits.*'
fi

# The Add/Remove Programs entry.
entry=$(timeout 60 "$wine" reg query "$uninstall_key\\$code" | tr -d '\r')
for value in "DisplayName +REG_SZ +Shelvix" "DisplayVersion +REG_SZ +$version" "Publisher +REG_SZ +Velkaran" \
  "UninstallString +REG_EXPAND_SZ +MsiExec.exe /X$code" "NoModify +REG_DWORD +0x1"; do
  grep -Eq "^ +$value\$" <<<"$entry" || fail "the uninstall entry lacks $value: $entry"
done
[ "$(entries)" = "$code " ] || fail "the uninstall entries are $(entries), not $code alone"

# Again: Windows Installer finds the product installed and changes nothing.
msiexec twice.log /i "$(windows_path "$msi")"
[ "$status" -eq 0 ] || fail "installing again ended with status $status"
[ "$(entries)" = "$code " ] || fail "installing again left the entries $(entries)"

# A newer version replaces it (major upgrade); the older one then refuses to go over it.
msiexec newer.log /i "$(windows_path "$newer_msi")"
[ "$status" -eq 0 ] || fail "the newer version's install ended with status $status"
[ "$(entries)" = "$newer_code " ] || fail "after the upgrade the entries are $(entries), not $newer_code alone"
[ "$(readme_version)" = "$newer_version" ] || fail "after the upgrade README.txt is that of $(readme_version)"
msiexec older.log /i "$(windows_path "$msi")"
[ "$status" -eq "$install_failure" ] || fail "the older version over the newer ended with status $status"
grep -aq "WIX_DOWNGRADE_DETECTED = $newer_code" "$scratch/older.log" || fail "the older version did not see the newer one"
[ "$(entries)" = "$newer_code " ] || fail "the refused downgrade left the entries $(entries)"
[ "$(readme_version)" = "$newer_version" ] || fail "the refused downgrade left README.txt of $(readme_version)"

# As Settings > Apps does it, by the product code, from Windows Installer's cache of the package.
msiexec uninstall.log /x "$newer_code"
[ "$status" -eq 0 ] || fail "msiexec /x ended with status $status"
unchanged "msiexec /x"
echo "msi test: $(basename "$msi") and $(basename "$newer_msi"): install, reinstall, upgrade, refused downgrade and uninstall as Windows Installer says"
