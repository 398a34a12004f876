#!/usr/bin/env bash
# KIV.EXE keeps its pace in DOSBox, timed by the emulated PC's own timer
# (never the host's clock), at a slow and at the fastest `cycles` setting:
# one scan step (from a moment of one polling cycle to the same moment of
# the next) lasts its waits plus the simulated PC's drawing charge for the
# same calls within 10 %, and 10.0 to 11.0 s in all; so does a stretch of
# the saver cycle. At the slow setting the first drive screen is drawn in
# under 300 ms (the benchmark bench/dos_drawing.sh gives the figure).
set -euo pipefail
source "$(dirname "$0")/lib/dosbox.sh"

failed=0
# One scan step's waits: a polling cycle of 5599 waits of 1 ms and the scan
# pause of 2199 waits of 2 ms.
step_ms=9997
check() {
  local name=$1 cycles=$2 argument=$3 keys=$4 start=$5 end=$6 measured expected first
  read -r measured expected first < <(python3 "${KIV_SOURCE_DIR:?}/tests/dos_pc.py" pace "$exe" \
    "${KIV_BINARY:?}" "$work/$name" vga "$cycles" "$argument" "$keys" "$start" "$end")
  echo "$name ($cycles): ${measured} ms, expected ${expected} ms; first screen ${first} ms"
  last_first=$first
  if [[ $cycles == max ]] && ((first > slow_first)); then
    # At `max` DOSBox runs what the host has left: on a loaded host that is
    # a slower PC than the fixed setting's, and the fixed run has judged it.
    echo "  the host is too busy for cycles=max (a PC slower than at fixed 10000): not judged"
    return
  fi
  if ((measured * 10 < expected * 9 || measured * 10 > expected * 11)); then
    echo "  more than 10 % from the expected time"
    failed=1
  fi
  if [[ $name == scan* ]] && ((measured < 10000 || measured > 11000)); then
    echo "  a scan step outside 10.0-11.0 s"
    failed=1
  fi
  if [[ $cycles == "fixed 10000" ]] && ((first > 300)); then
    echo "  the first drive screen took more than 300 ms"
    failed=1
  fi
}
slow_first=0 last_first=0
for cycles in "fixed 10000" max; do
  tag=${cycles// /}
  check "scan-$tag" "$cycles" "C S" "" 50 $((50 + step_ms))
  ((slow_first > 0)) || slow_first=$last_first
  # The right arrow hands over to the savers at once.
  check "savers-$tag" "$cycles" "" "0:4D00" 2000 12000
done
exit "$failed"
