#!/usr/bin/env bash
# KIV.EXE in DOSBox with keys typed into the BIOS keyboard buffer, showing
# drive D from drive C: F1 brings the disc shower and the help screen, an
# arrow key the disc shower and the savers; a key ends each run. The screen
# at the end equals the simulated PC's, the exit code is 0 and drive C is
# current again (tests/dos_pc.py).
set -euo pipefail
source "$(dirname "$0")/lib/dosbox.sh"

check() { python3 "${KIV_SOURCE_DIR:?}/tests/dos_pc.py" check "$exe" "${KIV_BINARY:?}" "$@"; }
failed=0
# F1 (3B00h), then Escape on the help screen.
check "$work/help" vga "100:3B00,1000:011B" D || failed=1
# Right arrow (4D00h): the shower, the star field, the pie sweep and the
# first bars; Escape after 65 s of waiting.
check "$work/savers" vga "100:4D00,65000:011B" D || failed=1
exit "$failed"
