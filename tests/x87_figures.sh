#!/usr/bin/env bash
# A DOS PC computes the drive figures on its x87 coprocessor. Rounded to a
# double's 53 bits after every operation, as the DOS build sets it, the x87
# gives every figure of a table of drive geometries bit for bit as the
# host's doubles do; in the x87's own 64-bit precision it does not (50
# clusters of 512 bytes with 29 free show 58 % instead of 57 %).
set -euo pipefail
dir="${KIV_BUILD_DIR:?}/tests"
sse=$("$dir/kiv_figures_sse")
x87=$("$dir/kiv_figures_x87")
x87_double=$("$dir/kiv_figures_x87_double")
echo "host doubles:        ${sse//$'\n'/; }"
echo "x87, 53 bits:        ${x87_double//$'\n'/; }"
echo "x87, its own 64 bits: ${x87//$'\n'/; }"
[[ "$x87_double" == "$sse" ]] || { echo "x87 at 53 bits differs from the host"; exit 1; }
[[ "$x87" != "$sse" ]] || { echo "the table no longer shows the 64-bit difference"; exit 1; }
