#!/usr/bin/env bash
# Linker launcher that gives a program its reporter data block as the RCDATA resource ELDATA:
# link, write the block from the linked image's own debug information, link again with the
# block, and fail unless the second link left every byte of code where it was.
#   AttachEldata.sh GENERATOR EMULATOR WINDRES -- LINK COMMAND...
set -euo pipefail
gen=$1 emu=$2 windres=$3
shift 3
[ "${1:-}" = -- ] && shift

out="" prev=""
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
[ -n "$out" ] || { echo "AttachEldata.sh: no -o in the link command" >&2; exit 1; }

"$@"
stage="$out.stage.exe" block="$out.eldata" rc="$out.eldata.rc" obj="$out.eldata.o"
cp "$out" "$stage"
run() { if [ -n "$emu" ]; then "$emu" "$@"; else "$@"; fi; }
run "$gen" "$stage" "$block" >/dev/null
printf 'ELDATA RCDATA "%s"\n' "$(basename "$block")" >"$rc"
(cd "$(dirname "$rc")" && "$windres" -O coff -i "$(basename "$rc")" -o "$(basename "$obj")")
"$@" "$obj"
run "$gen" --same-code "$stage" "$out"
rm -f "$stage"
