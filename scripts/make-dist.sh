#!/usr/bin/env bash
# Assembles Corvelle's release folder and its zip from a built Windows tree.
#   make-dist.sh VERSION OUTDIR Corvelle.exe corvelle-cli.exe EXAMPLE_SKIN STRIP
# Writes OUTDIR/Corvelle-VERSION/ and OUTDIR/Corvelle-VERSION.zip. The zip is reproducible:
# the same inputs give the same bytes (fixed file times, modes and order, no extra fields).
# The programs lose their debug sections only: the exception reporter's line table is in
# their ELDATA resource.
set -euo pipefail
[ $# = 6 ] || { echo "usage: make-dist.sh VERSION OUTDIR EXE CLI EXAMPLE_SKIN STRIP" >&2; exit 2; }
version=$1 out=$2 exe=$3 cli=$4 skin=$5 strip=$6
src=$(cd "$(dirname "$0")/.." && pwd)
name=Corvelle-$version
dir=$out/$name

# File times (and the stripped programs' link time): the source's last commit, or
# SOURCE_DATE_EPOCH when set, which strip also honours.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 1767225600)}
epoch=$SOURCE_DATE_EPOCH

rm -rf "$dir" "$out/$name.zip"
mkdir -p "$dir/sample"
"$strip" --strip-debug -o "$dir/Corvelle.exe" "$exe"
"$strip" --strip-debug -o "$dir/corvelle-cli.exe" "$cli"
cp "$src/docs/distributing.md" "$dir/distributing.md"
cp "$src/samples/dbconfig.dat" "$dir/sample/dbconfig.dat"
cp "$skin" "$dir/sample/dbskin.dat"

find "$dir" -type d -exec chmod 755 {} +
find "$dir" -type f -exec chmod 644 {} +
find "$dir" -exec touch -d "@$epoch" {} +
(cd "$out" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 -@ "$name.zip")
echo "$dir"
echo "$out/$name.zip"
