#!/usr/bin/env bash
# KIV.EXE's first drive screen in DOSBox equals the simulated PC's, pixel for
# pixel, on VGA and on EGA: the DOS run notes its services' answers and its
# screen, the answers become a machine profile, and the simulated PC draws
# with it (tests/dos_pc.py). Escape ends both runs at the same moment; the
# exit code is 0. The EGA run computes its figures as a PC without a
# coprocessor does.
set -euo pipefail
source "$(dirname "$0")/lib/dosbox.sh"

failed=0
# Escape after 100 ms of the first screen's polling.
for run in "vga x87" "ega soft"; do
  read -r adapter arithmetic <<<"$run"
  python3 "${KIV_SOURCE_DIR:?}/tests/dos_pc.py" check "$exe" "${KIV_BINARY:?}" \
    "$work/$adapter" "$adapter" "100:011B" "" "$arithmetic" || failed=1
done
exit "$failed"
