#!/usr/bin/env bash
# Checks the release package as a distributor receives it: made twice from the same inputs
# it is the same zip; it unpacks to the expected files; Corvelle.exe carries its version and
# icon; the packaged corvelle-cli passes the sample branding; and the packaged program
# starts under Wine with that branding.
#   check-dist.sh WORK window-probe.exe VERSION OUTDIR EXE CLI EXAMPLE_SKIN STRIP
# (the arguments after the probe are make-dist.sh's; OUTDIR is replaced by folders in WORK)
set -uo pipefail
work=$1 probe=$2 version=$3
shift 4
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-corvelle}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/with-display.sh" bash "$0" "$work" "$probe" "$version" - "$@"
fi
fail() { echo "check-dist: FAIL: $*"; exit 1; }
name=Corvelle-$version
rm -rf "$work"
mkdir -p "$work"

bash "$here/make-dist.sh" "$version" "$work/a" "$@" >/dev/null || fail "make-dist.sh failed"
sleep 1  # a second run a second later must not differ
bash "$here/make-dist.sh" "$version" "$work/b" "$@" >/dev/null || fail "make-dist.sh failed the second time"
cmp -s "$work/a/$name.zip" "$work/b/$name.zip" || fail "two packages of the same inputs differ"

zip=$work/a/$name.zip
unzip -tq "$zip" >/dev/null || fail "the zip does not test clean"
expected="$name/Corvelle.exe
$name/corvelle-cli.exe
$name/distributing.md
$name/sample/dbconfig.dat
$name/sample/dbskin.dat"
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "the zip holds:
$listed
expected:
$expected"
unzip -q "$zip" -d "$work/unpacked" || fail "the zip does not unpack"
dir=$work/unpacked/$name

# The version resource and the program icon, read back from the packaged program.
strip=${*: -1}
windres=${strip%strip}windres
resources=$("$windres" -i "$dir/Corvelle.exe" -O rc 2>&1) || fail "cannot read the resources: $resources"
IFS=. read -r major minor patch <<<"$version"
grep -Eq "FILEVERSION +$major, *$minor, *$patch, *0" <<<"$resources" || fail "no FILEVERSION $version"
grep -q "\"ProductVersion\", \"$version\"" <<<"$resources" || fail "no ProductVersion $version"
grep -q '^"MAINICON" 14' <<<"$resources" || fail "no program icon"
grep -q '^"ELDATA" RCDATA' <<<"$resources" || fail "the exception reporter's data block is missing"

# Rebrand with the samples, check with the packaged tool, start the packaged program.
cp "$dir/sample/dbconfig.dat" "$dir/sample/dbskin.dat" "$dir/"
caption=$(tr -d '\r' <"$dir/dbconfig.dat" | sed -n 's/^AppName=//p')
report=$(cd "$dir" && wine ./corvelle-cli.exe config-check . 2>&1 | tr -d '\r') || fail "config-check of the samples failed:
$report"
grep -qx "caption: $caption" <<<"$report" || fail "config-check does not show the caption $caption:
$report"
grep -q '^skin: dbskin.dat "Slate"' <<<"$report" || fail "config-check does not show the example skin:
$report"

app_pid=
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null' EXIT
wine "$dir/Corvelle.exe" >"$work/corvelle.log" 2>&1 </dev/null &
app_pid=$!
panes=0
for _ in $(seq 60); do
  listing=$(wine "$probe" "$caption" 2>/dev/null | tr -d '\r')
  panes=$(echo "$listing" | awk -F'\t' 'tolower($1) ~ /richedit/' | wc -l)
  [ "$panes" = 2 ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the packaged program ended at start-up: $(cat "$work/corvelle.log")"
  sleep 0.5
done
[ "$panes" = 2 ] || fail "no window \"$caption\" with two article panes appeared"
echo "check-dist: $zip unpacks, is reproducible, and its program starts as \"$caption\""
