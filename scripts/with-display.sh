#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb started for it.
# Also keeps one wineserver alive for the command's whole run so that Wine starts quickly.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
set -u
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-corvelle}
export WINEDEBUG=${WINEDEBUG:--all}
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    export DISPLAY=:$n
    break
  done
fi
# Start the server and Wine's own services up front, detached from our output: a service
# started by the first test would hold the test runner's pipes open after the test ends.
# A server that was already running belongs to someone else: use it and leave it running.
own_server=1
pgrep -u "$(id -u)" -f 'wineserver' >/dev/null 2>&1 && own_server=0
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
"$@"
rc=$?
[ $own_server = 1 ] && { wineserver -k >/dev/null 2>&1 || true; }
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
exit $rc
