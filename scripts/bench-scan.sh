#!/usr/bin/env bash
# Folder scan benchmark: `corvelle-cli scan --min 5` against the similarity tester's
# `sim_text -r5 -p -e` (each file against each other file) and `sim_text -r5 -p` (all files at
# once), side by side on the same generated folders of 250, 500 and 1,000 articles of about
# 1,200 words (Zipf-like vocabulary, passages of 8 to 40 words planted between about 2 % of the
# pairs). Reports wall time, CPU time and peak memory (/usr/bin/time -v) of each run.
#
#   scripts/bench-scan.sh [--verify] [SIZES...]     (default sizes: 250 500 1000)
#
# --verify also compares the scan's rows with the brute-force loop over every pair (minutes:
# about a million engine runs at 1,000 articles).
#
# The peer is not a build dependency: install it by hand with
#   apt-get install similarity-tester
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLE_NATIVE_BUILD:-$here/build/native}
verify=0
if [ "${1:-}" = --verify ]; then verify=1; shift; fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(250 500 1000)

command -v sim_text >/dev/null || { echo "sim_text not found: apt-get install similarity-tester" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found: apt-get install time" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target corvelle-cli make-article-folder scan-brute-force -j 2 >/dev/null
cli=$build/cli/corvelle-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure LABEL COMMAND...: one run, its output in $work/out, figures in a table row.
measure() {
  local label=$1; shift
  /usr/bin/time -v -o "$work/time" "$@" > "$work/out" 2>/dev/null
  local wall user sys rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time")
  sys=$(sed -n 's/.*System time (seconds): //p' "$work/time")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  printf '%-26s %10s %9s %9s %10.1f\n' "$label" "$wall" "$user" "$sys" "$(awk "BEGIN{print $rss/1024}")"
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${sizes[@]}"; do
  dir=$work/articles-$n
  "$build/scan/make-article-folder" "$dir" "$n"
  words=$(cat "$dir"/*.txt | wc -w)
  echo
  echo "$n articles, $words words, $((n * (n - 1) / 2)) pairs"
  printf '%-26s %10s %9s %9s %10s\n' run wall user sys "peak MB"
  ( cd "$dir"
    measure "corvelle-cli scan --min 5" "$cli" scan --min 5 --csv .
    cp "$work/out" "$work/scan.csv"
    measure "sim_text -r5 -p -e" sim_text -r5 -p -e ./*.txt
    measure "sim_text -r5 -p" sim_text -r5 -p ./*.txt )
  echo "scan: $(tail -n +2 "$work/scan.csv" | wc -l) pairs at or above 1 %"
  if [ $verify = 1 ]; then
    ( cd "$dir" && "$build/scan/scan-brute-force" . 5 1 ) | sort > "$work/brute.csv"
    tail -n +2 "$work/scan.csv" | cut -d, -f1-6 | sort > "$work/scan-sorted.csv"
    if cmp -s "$work/brute.csv" "$work/scan-sorted.csv"; then
      echo "brute force over every pair: identical ($(wc -l < "$work/brute.csv") rows)"
    else
      echo "brute force over every pair: DIFFERENT" >&2
      diff "$work/brute.csv" "$work/scan-sorted.csv" | head -20 >&2
      exit 1
    fi
  fi
done
