#!/usr/bin/env bash
# scripts/run.sh BUILD_DIR: starts Corvelle under Wine (on a virtual display when none is set).
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(find "$build" -maxdepth 2 -name Corvelle.exe | head -n 1)
if [ -n "$exe" ]; then
  exec "$root/scripts/wine-run.sh" "$exe"
fi
# Until the window is built, show the engine through the command-line tool on the samples.
cli=$(find "$build" -name corvelle-cli.exe | head -n 1)
"$root/scripts/wine-run.sh" "$cli" compare --min 3 "$root/samples/article1.txt" "$root/samples/article2.txt"
