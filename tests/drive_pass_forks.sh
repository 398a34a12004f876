#!/usr/bin/env bash
# The filesystems are asked through one helper process for the run: a drive
# list forks one child whatever the number of drives, and so does a snapshot,
# whose start asks the same helper about the places it touches.
set -uo pipefail
KIV=${KIV_BINARY:?KIV_BINARY names the kiv program}
command -v strace >/dev/null || { echo "skipped: no strace"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strace -f -qq -e trace=fork,vfork,clone,clone3 -e signal=none -o "$work/probe.log" true 2>/dev/null ||
  { echo "skipped: strace cannot trace here"; exit 77; }

status=0
check() {
  local most=$1
  shift
  # The leak check of a sanitizer build cannot run under ptrace.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -e trace=fork,vfork,clone,clone3 -e signal=none -o "$work/calls.log" \
    "$KIV" "$@" >/dev/null 2>"$work/err.log"
  local code=$?
  # 124: a headless run that reached its --until.
  if ((code != 0 && code != 124)); then
    echo "FAIL: kiv $* ended with $code: $(cat "$work/err.log")"
    status=1
    return
  fi
  local forks
  # A thread of the run's own (CLONE_THREAD) is no child.
  forks=$(grep -E '^[0-9]+ +(fork|vfork|clone|clone3)\(' "$work/calls.log" | grep -cv CLONE_THREAD)
  if ((forks > most)); then
    echo "FAIL: kiv $* forked $forks children (at most $most)"
    cat "$work/calls.log"
    status=1
  fi
}
check 1 --drives
check 1 --drives --json
check 1 --snapshot "$work/shot.png"
check 1 --headless --until 500 --trace "$work/run.trace"
((status == 0)) && echo "one child per run"
exit $status
