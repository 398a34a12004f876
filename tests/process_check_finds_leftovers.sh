#!/usr/bin/env bash
# The end-of-run process check (process_check.sh) fails on a process that
# carries a run's TMPDIR and ends it, and passes when none is left.
set -u
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

TMPDIR=$run sleep 60 &
straggler=$!
# (bash's own note that its job was killed is no news here)
{
  out=$(KIV_TEST_TMPDIR=$run KIV_PROCESS_GRACE=0 bash "$here/process_check.sh" 2>&1)
  code=$?
  wait "$straggler"
} 2>/dev/null
[[ $code == 1 ]] || fail "a process left behind passed the check ($code): $out"
grep -q "^ *$straggler .*sleep 60" <<<"$out" || fail "the process left behind is not named: $out"
kill -0 "$straggler" 2>/dev/null && { kill -KILL "$straggler"; fail "the check did not end it"; }

out=$(KIV_TEST_TMPDIR=$run KIV_PROCESS_GRACE=0 bash "$here/process_check.sh" 2>&1) ||
  fail "nothing left behind failed the check: $out"
exit $status
