#!/usr/bin/env bash
# The conformance table's cases asked of KIV.EXE's services in DOSBox: each
# answers as the table expects of DOS (the same table the unit tests ask of
# the host and the simulated PC). KIVCONF.EXE is built from the same objects
# as KIV.EXE with the conformance run in place of the program; it compares
# and writes CONFORM.TXT.
set -euo pipefail
source "$(dirname "$0")/lib/dosbox.sh"

conform_exe="${KIV_BUILD_DIR:?}/dos/KIVCONF.EXE"
[[ -f "$conform_exe" ]] || { echo "no KIVCONF.EXE beside KIV.EXE" >&2; exit 1; }
python3 "${KIV_SOURCE_DIR:?}/tests/dos_pc.py" conform "$conform_exe" "$work/conform"
