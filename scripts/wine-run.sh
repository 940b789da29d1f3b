#!/usr/bin/env bash
# Runs a Windows program under Wine, on a virtual display when none is set.
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-corvelle}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@"
fi
exec wine "$@"
