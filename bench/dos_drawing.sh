#!/usr/bin/env bash
# KIV.EXE's drawing time in DOSBox, by the emulated PC's own timer (never the
# host's clock): the first drive screen (from graphics mode's start to the
# first wait) at three `cycles` settings, and over ten seconds of the saver
# cycle the drawing time (the stretch less its waits) beside the simulated
# PC's drawing charge for the same calls.
#
#   bench/dos_drawing.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe="$build/dos/KIV.EXE"
[[ -f $exe ]] || { echo "no $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pace() {
  python3 "$here/tests/dos_pc.py" pace "$exe" "$build/kiv" "$work/$1" vga "$2" "$3" "$4" "$5" "$6" \
    2>/dev/null
}
for cycles in "fixed 3000" "fixed 10000" "fixed 30000"; do
  read -r _ _ first < <(pace "first${cycles// /}" "$cycles" "" "" 5 50)
  echo "first drive screen, cycles=$cycles: $first ms"
done
read -r measured expected _ < <(pace savers "fixed 10000" "" "0:4D00" 2000 12000)
waits=10000
echo "savers, cycles=fixed 10000, 2-12 s of waiting: $measured ms (waits $waits ms);" \
  "drawing $((measured - waits)) ms against a charge of $((expected - waits)) ms"
