#!/usr/bin/env bash
# The unit tests that ask nothing of Linux, built for Windows
# (kiv_unit_tests.exe beside kiv.exe), pass under Wine.
set -euo pipefail
work=$(mktemp -d "${KIV_TEST_TMPDIR:?}/windows.XXXXXX")
trap '[[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"' EXIT
source "$(dirname "$0")/wine_env.sh"
tests=$(dirname "$KIV_EXE")/kiv_unit_tests.exe
[[ -f $tests ]] || { echo "skipped: kiv_unit_tests.exe was not built (no googletest sources)"; exit 77; }
cd "$work"
# Wine writes CRLF and its own lines; GoogleTest's summary is what counts.
status=0
wine64 "$tests" --gtest_brief=1 </dev/null >"$work/units.log" 2>>"$work/wine.log" || status=$?
tr -d '\r' <"$work/units.log"
[[ $status -eq 0 ]] || { echo "FAIL: kiv_unit_tests.exe ended with $status"; exit 1; }
grep -q '^\[  PASSED  \] [1-9][0-9]* test' <(tr -d '\r' <"$work/units.log") ||
  { echo "FAIL: no passed tests reported"; exit 1; }
