#!/usr/bin/env bash
# scripts/run.sh BUILD_DIR: starts Corvelle under Wine. Without a display it starts a private
# virtual one and says which it is and how to look at it.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(find "$build" -maxdepth 2 -name Corvelle.exe | head -n 1)
if [ -z "$exe" ]; then
  echo "Corvelle.exe is not built in $build" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/scripts/wine-run.sh" "$exe"
fi
xvfb_pid=
for n in $(seq 99 199); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  [ -e /tmp/.X11-unix/X$n ] && { export DISPLAY=:$n; break; }
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
done
if [ -z "${DISPLAY:-}" ]; then
  echo "No display is set and no virtual display could be started (run: make setup)" >&2
  exit 1
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
echo "No display is set: Corvelle runs on the virtual display $DISPLAY."
echo "To see it: DISPLAY=$DISPLAY import -window root corvelle.png"
"$root/scripts/wine-run.sh" "$exe"
