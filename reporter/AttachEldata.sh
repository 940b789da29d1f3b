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
# A Wine run can be cut off by a wineserver shut down from elsewhere in the same prefix, so
# each run is tried a few times; a real failure fails every time.
run() {
  local try
  for try in 1 2 3; do
    if [ -n "$emu" ]; then "$emu" "$@" && return 0; else "$@" && return 0; fi
    echo "AttachEldata.sh: attempt $try of: $*" >&2
  done
  return 1
}
run "$gen" "$stage" "$block" >/dev/null
printf 'ELDATA RCDATA "%s"\n' "$(basename "$block")" >"$rc"
(cd "$(dirname "$rc")" && "$windres" -O coff -i "$(basename "$rc")" -o "$(basename "$obj")")
"$@" "$obj"
run "$gen" --same-code "$stage" "$out"
rm -f "$stage"
