#!/usr/bin/env bash
# Run last in the test run (a ctest fixture's clean-up): every test made its
# scratch files in the run's own temporary folder and removed them, passed
# or failed; anything left there is named and fails this check. With
# KIV_KEEP_TEST_FILES set, what was kept is listed instead.
set -u
dir=${KIV_TEST_TMPDIR:?KIV_TEST_TMPDIR names the test run temporary folder}
[[ -d $dir ]] || { echo "FAIL: $dir is gone"; exit 1; }
left=$(find "$dir" -mindepth 1 -maxdepth 1 | sort)
if [[ -n ${KIV_KEEP_TEST_FILES:-} ]]; then
  echo "kept as asked:"
  echo "$left"
  exit 77
fi
if [[ -n $left ]]; then
  echo "FAIL: tests left behind in the temporary folder:"
  echo "$left"
  rm -rf "$dir"
  exit 1
fi
rmdir "$dir"
