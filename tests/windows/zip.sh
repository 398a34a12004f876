#!/usr/bin/env bash
# The Windows zip (cpack in the cross build) installs by unpacking: kiv.exe
# there prints its version and help, finds the machine profiles beside it
# by name, and the notices of its static libraries come with it.
set -euo pipefail
work=$(mktemp -d "${KIV_TEST_TMPDIR:?}/windows.XXXXXX")
trap '[[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"' EXIT
source "$(dirname "$0")/wine_env.sh"
command -v unzip >/dev/null || { echo "skipped: unzip is not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

config=$(dirname "$KIV_EXE")/CPackConfig.cmake
cpack --config "$config" -B "$work/package" >"$work/cpack.log" || { cat "$work/cpack.log"; fail "cpack"; }
zip=$(ls "$work"/package/kiv-*-win64.zip)
unzip -q "$zip" -d "$work/unpacked"
cd "$work"/unpacked/kiv-*-win64
for file in kiv.exe README.md NOTICE.txt machines/486dx.toml; do
  [[ -f $file ]] || fail "$file is not in the zip"
done
grep -q "zlib" NOTICE.txt && grep -q "GCC Runtime Library Exception" NOTICE.txt ||
  fail "NOTICE.txt lacks the static libraries' notices"

exe=$PWD/kiv.exe
cd "$work"
version=$(wine64 "$exe" --version </dev/null 2>>wine.log | tr -d '\r')
[[ $version == "kiv "* ]] || fail "--version printed '$version'"
# Read from a file: grep -q leaves a pipe early, and kiv.exe then rightly
# reports the lost output.
wine64 "$exe" --help </dev/null >help.txt 2>>wine.log || fail "--help ended $?"
grep -q "^Usage: kiv" help.txt || fail "--help printed no usage"
# From another folder: the profile is found by name beside kiv.exe.
wine64 "$exe" --machine 486dx --headless --snapshot 486dx.png </dev/null >/dev/null 2>>wine.log ||
  fail "--machine 486dx did not run"
[[ -s 486dx.png ]] || fail "no snapshot of the installed profile"
echo "the zip unpacks and runs: $version"
