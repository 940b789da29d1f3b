#!/usr/bin/env bash
# End to end: Corvelle.exe next to a damaged banner (dbimg1.dat) or a damaged skin package
# (dbskin.dat) shows the reporter's dialog "Error." at start-up, writes Corvelle.elf with a
# call stack through the configuration loading, and opens its window after OK. Screenshots
# of the dialog collapsed and on each tab go to $E2E_OUT (default: next to the exe).
# Usage: damaged-side-files.sh Corvelle.exe
set -uo pipefail
exe=$1
out=${E2E_OUT:-$(dirname "$exe")/damaged-side-files}
mkdir -p "$out"
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-corvelle}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

fail() { echo "damaged-side-files: FAIL: $*"; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  root=$(cd "$(dirname "$0")/../.." && pwd)
  exec "$root/scripts/with-display.sh" bash "$0" "$@"
fi

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits for a window whose title matches; prints its id.
wait_window() {
  local id
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}

run_case() {  # name, then the side files are already in $work/$name
  local name=$1 dir=$work/$1 dialog main
  wine "$dir/Corvelle.exe" >"$out/$name.log" 2>&1 </dev/null &
  app_pid=$!
  dialog=$(wait_window '^Error\.$') || fail "$name: no error dialog at start-up"
  sleep 1
  import -window root "$out/$name-collapsed.png"
  xdotool key --window "$dialog" alt+d   # Details
  sleep 1.5
  import -window root "$out/$name-general.png"
  # The focus is on Details; the tab control comes next, and the arrow keys walk its tabs.
  xdotool key --window "$dialog" Tab
  for tab in callstack modules cpu; do
    sleep 0.5
    xdotool key --window "$dialog" Right
    sleep 1
    import -window root "$out/$name-$tab.png"
  done
  xdotool key --window "$dialog" alt+o   # OK
  main=$(wait_window '^Brand Checker$') || fail "$name: the window did not open after OK"
  sleep 1
  import -window root "$out/$name-window.png"
  [ -f "$dir/Corvelle.elf" ] || fail "$name: no Corvelle.elf"
  cp "$dir/Corvelle.elf" "$out/$name.elf"
  grep -Eq '\|FMain\.cpp +\|TfrmMain +\|LoadConfiguration +\|' "$dir/Corvelle.elf" ||
    fail "$name: the call stack does not name the configuration loading"
  grep -q "2.4 Type   : $2" "$dir/Corvelle.elf" || fail "$name: the report is not of type $2"
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  echo "$name: dialog, report and window"
}

for name in banner skin; do
  mkdir -p "$work/$name"
  cp "$exe" "$work/$name/Corvelle.exe"
done
printf '[Settings]\r\nAppName=Brand Checker\r\nBannerPath1=banner.jpg\r\n' >"$work/banner/dbconfig.dat"
head -c 4000 /dev/urandom >"$work/banner/dbimg1.dat"
printf '[Settings]\r\nAppName=Brand Checker\r\n' >"$work/skin/dbconfig.dat"
# A version 3 package that announces 100000 bytes of compressed data and holds 2000.
{ printf '\x03\x00\x00\x00\xa0\x86\x01\x00'; head -c 2000 /dev/urandom; } >"$work/skin/dbskin.dat"

run_case banner EJPEG
run_case skin EReadError
echo "damaged-side-files: 2 passed, 0 failed"
