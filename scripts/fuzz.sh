#!/usr/bin/env bash
# scripts/fuzz.sh BUILD_DIR [FUZZER] [SECONDS]: runs one fuzzer (or each in turn) with its
# seed corpus; crashers land in fuzz/crashers/<fuzzer>/ for the regression tests.
set -euo pipefail
build=$1; only=${2:-}; seconds=${3:-60}
[ -n "$seconds" ] || seconds=60
root=$(cd "$(dirname "$0")/.." && pwd)
mapfile -t fuzzers < <(find "$build" -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets in $build"; exit 1; }
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  corpus="$build/corpus/$name"; crashers="$root/fuzz/crashers/$name"
  mkdir -p "$corpus" "$crashers"
  seeds=$(find "$root" -path "*/fuzz/seeds/$name" -type d -not -path "$root/build/*" | head -n 1)
  echo "== $name for ${seconds}s"
  "$f" -max_total_time="$seconds" -artifact_prefix="$crashers/" -print_final_stats=1 \
      "$corpus" ${seeds:+"$seeds"} 2>&1 | grep -E 'stat::number_of_executed_units|Done|ERROR|SUMMARY' || true
done
