#!/usr/bin/env bash
# Folder scan benchmark: `corvelle-cli scan --min 5 --csv` against the similarity tester's
# `sim_text -r5 -p` (all files at once), side by side on the same generated folders, one run
# each: wall time, CPU time (user + system) and peak memory (/usr/bin/time -v), printed as a
# table row per size.
#
#   scripts/bench-scan.sh [--verify] [--near-copies] [--no-peer] [SIZES...]
#
# Folders come from make-article-folder: by default articles of about 1,200 words with passages
# of 8 to 40 words planted between about 2 % of all pairs (listed pairs grow with the square of
# the folder; default sizes 1000 5000); with --near-copies, families of an article and 0 to 5
# near-copies of it (similar pairs grow linearly; default sizes 10000 50000 100000, the peer
# left out unless sizes are given). --no-peer leaves sim_text out. --verify compares the scan's
# rows with the brute-force loop over every pair (minutes: about a million engine runs at
# 1,000 articles). The peer is installed by scripts/setup.sh (package similarity-tester).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLE_NATIVE_BUILD:-$here/build/native}
verify=0 nearCopies=0 peer=1
while [ $# -gt 0 ]; do
  case $1 in
    --verify) verify=1 ;;
    --near-copies) nearCopies=1 ;;
    --no-peer) peer=0 ;;
    *) break ;;
  esac
  shift
done
sizes=("$@")
if [ ${#sizes[@]} -eq 0 ]; then
  if [ $nearCopies = 1 ]; then sizes=(10000 50000 100000); peer=0; else sizes=(1000 5000); fi
fi

[ $peer = 0 ] || command -v sim_text >/dev/null || { echo "sim_text not found: run scripts/setup.sh" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found: apt-get install time" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target corvelle-cli make-article-folder scan-brute-force -j 2 >/dev/null
cli=$build/cli/corvelle-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure COMMAND...: one run, its output in $work/out, "wall s / CPU s / peak MB" in $cell.
measure() {
  /usr/bin/time -v -o "$work/time" "$@" > "$work/out" 2>/dev/null
  local wall user sys rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time")
  sys=$(sed -n 's/.*System time (seconds): //p' "$work/time")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  cell=$(awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" 'BEGIN {
    n = split(w, p, ":"); t = 0; for (i = 1; i <= n; i++) t = t * 60 + p[i];
    printf "%.2f s / %.2f s / %.0f MB", t, u + s, r / 1024 }')
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "folders: $([ $nearCopies = 1 ] && echo "0-5 near-copies per article" || echo "passages planted between about 2 % of all pairs")"
echo
echo "| articles | listed pairs | scan wall / CPU / peak | sim_text -p wall / CPU / peak |"
echo "|---|---|---|---|"
for n in "${sizes[@]}"; do
  dir=$work/articles-$n
  if [ $nearCopies = 1 ]; then
    "$build/scan/make-article-folder" --near-copies "$dir" "$n"
  else
    "$build/scan/make-article-folder" "$dir" "$n"
  fi
  ( cd "$dir"
    measure "$cli" scan --min 5 --csv .
    cp "$work/out" "$work/scan.csv"
    scanCell=$cell
    peerCell="-"
    if [ $peer = 1 ]; then
      measure sim_text -r5 -p ./*.txt
      peerCell=$cell
    fi
    rows=$(grep -vc '^#\|^file1,' "$work/scan.csv" || true)
    printf '| %s | %s | %s | %s |\n' "$n" "$rows" "$scanCell" "$peerCell" )
  if [ $verify = 1 ]; then
    ( cd "$dir" && "$build/scan/scan-brute-force" . 5 1 ) | sort > "$work/brute.csv"
    grep -v '^#\|^file1,' "$work/scan.csv" | cut -d, -f1-6 | sort > "$work/scan-sorted.csv"
    if cmp -s "$work/brute.csv" "$work/scan-sorted.csv"; then
      echo "  $n: brute force over every pair identical ($(wc -l < "$work/brute.csv") rows)"
    else
      echo "  $n: brute force over every pair DIFFERENT" >&2
      diff "$work/brute.csv" "$work/scan-sorted.csv" | head -20 >&2
      exit 1
    fi
  fi
  rm -rf "$dir"
done
