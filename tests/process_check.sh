#!/usr/bin/env bash
# Run last in the test run (a ctest fixture's clean-up, before the scratch
# check): every process a test started has ended, passed or failed. Each
# test runs with TMPDIR naming the run's temporary folder, and every
# process it starts inherits it; one that still carries it a few seconds
# after the last test is named, ended, and fails this check.
#   KIV_TEST_TMPDIR   the run's temporary folder (the value looked for)
#   KIV_PROCESS_GRACE seconds the stragglers get to end (default 5)
set -u
run=${KIV_TEST_TMPDIR:?KIV_TEST_TMPDIR names the test run temporary folder}
grace=${KIV_PROCESS_GRACE:-5}

# The processes whose environment names this run (this check's does not).
started_by_run() {
  grep -lzxF "TMPDIR=$run" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

deadline=$((SECONDS + ${grace%.*} + 1))
for (( ; ; )); do
  left=$(started_by_run)
  [[ -z $left ]] && exit 0
  # What they are, taken while they still run.
  listing=$(ps -o pid=,ppid=,stat=,etime=,wchan=,args= -p "$(paste -sd, <<<"$left")")
  ((SECONDS < deadline)) || break
  sleep 0.2
done
echo "FAIL: tests left these processes running:"
echo "$listing"
# shellcheck disable=SC2086
kill -KILL $left 2>/dev/null
exit 1
