#!/usr/bin/env bash
# scripts/run.sh BUILD_DIR: starts Corvelle under Wine (on a virtual display when none is set).
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(find "$build" -maxdepth 2 -name Corvelle.exe | head -n 1)
if [ -z "$exe" ]; then
  echo "Corvelle.exe is not built in $build" >&2
  exit 1
fi
exec "$root/scripts/wine-run.sh" "$exe"
