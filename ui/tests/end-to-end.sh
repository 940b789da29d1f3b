#!/usr/bin/env bash
# End to end: starts Corvelle.exe under Wine on an X display (a private Xvfb when none is
# set), types an article into each pane with xdotool, clicks Compare, and checks the
# duplicate-content field and the highlight colours on a screenshot.
# Usage: end-to-end.sh Corvelle.exe window-probe.exe  (screenshots go to $E2E_OUT or next to the exe)
set -uo pipefail
exe=$1
probe=$2
out=${E2E_OUT:-$(dirname "$exe")/end-to-end}
mkdir -p "$out"
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-corvelle}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

fail() { echo "end-to-end: FAIL: $*"; exit 1; }

# Without a display, run again inside the project's private Xvfb with a warm wineserver.
if [ -z "${DISPLAY:-}" ]; then
  root=$(cd "$(dirname "$0")/../.." && pwd)
  exec "$root/scripts/with-display.sh" bash "$0" "$@"
fi
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
}
trap cleanup EXIT

wine "$exe" >"$out/corvelle.log" 2>&1 </dev/null &
app_pid=$!

# The probe lists the window and its children with screen rectangles.
probe() { wine "$probe" Corvelle 2>/dev/null | tr -d '\r'; }
# Wait until the window is there with both panes and has stopped moving (it is centred once
# shown, and the skin is applied while it is built).
pane_count() { echo "$1" | awk -F'\t' 'tolower($1) ~ /richedit/' | wc -l; }
listing=
previous=
for _ in $(seq 60); do
  listing=$(probe)
  if [ -n "$listing" ] && [ "$(echo "$listing" | head -n 1)" = "$previous" ] && [ "$(pane_count "$listing")" = 2 ]; then
    break
  fi
  previous=$(echo "$listing" | head -n 1)
  sleep 0.5
done
[ -n "$listing" ] || fail "the window did not appear"
echo "$listing" >"$out/windows-before.txt"

# Client origin of the main window (first line), then the two panes: the rich edits, left first.
read -r cx cy cw ch < <(echo "$listing" | head -n 1 | cut -f2 | tr ',' ' ')
# A 753 x 553 window less the built-in skin's frame (8 left and right, 25 above, 6 below).
[ "$cw" = 737 ] && [ "$ch" = 522 ] || fail "client area is ${cw}x${ch}, not 737x522"
mapfile -t panes < <(echo "$listing" | awk -F'\t' 'tolower($1) ~ /richedit/ {print $2}' | sort -t, -n -k1)
[ ${#panes[@]} = 2 ] || fail "expected two article panes, found ${#panes[@]}"

click_in() {  # x,y,w,h
  local x y w h
  IFS=, read -r x y w h <<<"$1"
  xdotool mousemove $((x + w / 2)) $((y + 20)) click 1
  sleep 0.3
}
click_in "${panes[0]}"
xdotool type --delay 15 "alpha beta gamma delta"
click_in "${panes[1]}"
xdotool type --delay 15 "alpha beta gamma zeta"
sleep 0.5
# Compare sits at 7,6 (98 x 20) in the command bar at the top of the client area. The pointer
# rests on the button before the click, as a user's would.
xdotool mousemove $((cx + 7 + 49)) $((cy + 6 + 10))
sleep 0.4
xdotool click 1

# The duplicate field: the edit at 104,10 of the bottom bar (62 high, at the client's bottom).
dup_x=$((cx + 104)); dup_y=$((cy + ch - 62 + 10))
shown=
for _ in $(seq 20); do
  sleep 0.5
  after=$(probe)
  shown=$(echo "$after" | awk -F'\t' -v x=$dup_x -v y=$dup_y '{split($2, r, ","); if (r[1] >= x - 3 && r[1] <= x + 3 && r[2] >= y - 3 && r[2] <= y + 3) {print $3; exit}}')
  [ "$shown" = 75 ] && break
done
echo "$after" >"$out/windows-after.txt"
import -window root "$out/after-compare.png"
echo "duplicate content shown: '$shown'"
[ "$shown" = 75 ] || fail "duplicate content is '$shown', expected 75 (alpha beta gamma of 4 words)"

# "alpha beta gamma" is one run in both panes, painted in the first colour, aqua (R 0, G 255, B 255);
# the unmatched last word stays white.
count_colour() {  # png x,y,w,h colour
  local x y w h
  IFS=, read -r x y w h <<<"$2"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
for i in 0 1; do
  aqua=$(count_colour "$out/after-compare.png" "${panes[$i]}" '#00FFFF')
  echo "pane $((i + 1)): $aqua aqua pixels"
  [ "$aqua" -gt 200 ] || fail "pane $((i + 1)) shows no aqua highlight"
done
echo "end-to-end: 1 passed, 0 failed"
