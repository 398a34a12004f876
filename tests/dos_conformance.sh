#!/usr/bin/env bash
# The conformance table's cases asked of KIV.EXE in DOSBox: each answers as
# the table expects of DOS (the same table the unit tests ask of the host
# and the simulated PC; KIV.EXE compares and writes CONFORM.TXT).
set -euo pipefail
source "$(dirname "$0")/lib/dosbox.sh"

python3 "${KIV_SOURCE_DIR:?}/tests/dos_pc.py" conform "$exe" "$work/conform"
