#!/usr/bin/env bash
# A desktop that goes away or stops answering cannot hold the program: the
# window's run ends within 2 s of its X server being killed, and a stopped X
# server ends the start after the program's time limit, or at once on
# SIGTERM, each with one line on standard error and exit code 1.
set -euo pipefail

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
KIV=${KIV_BINARY:?KIV_BINARY names the kiv program}
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

work=$(mktemp -d)
source "$(dirname "$0")/lib/xvfb.sh"
kiv_pid=""
cleanup() {
  if [[ -n $kiv_pid ]]; then kill -9 "$kiv_pid" 2>/dev/null || true; fi
  stop_xvfb
  [[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [[ -f $work/kiv.err ]] && { echo "--- standard error"; cat "$work/kiv.err"; }
  exit 1
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# Wait up to LIMIT_MS for kiv to end; its exit code in `code`, the time
# taken in `took`.
await_end() {
  local limit_ms=$1 start
  start=$(now_ms)
  while kill -0 "$kiv_pid" 2>/dev/null && (($(now_ms) - start < limit_ms)); do sleep 0.02; done
  took=$(($(now_ms) - start))
  kill -0 "$kiv_pid" 2>/dev/null && return 1
  code=0
  wait "$kiv_pid" || code=$?
  kiv_pid=""
}

export SDL_VIDEODRIVER=x11
printf '[drives.C]\navail_clusters = 5000\n' >"$work/pc.toml"

# Start kiv in a window and wait until the window is there: open_window NAME.
open_window() {
  "$KIV" --machine "$work/pc.toml" --display window --trace "$work/$1.trace" C >/dev/null \
    2>"$work/kiv.err" </dev/null &
  kiv_pid=$!
  local window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^KIV$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    kill -0 "$kiv_pid" 2>/dev/null || fail "$1: kiv ended before its window opened"
    sleep 0.05
  done
  [[ -n $window ]] || fail "$1: no window titled KIV"
  # The drive screen is drawn once the mouse pointer is shown on it.
  for _ in $(seq 100); do
    grep -q ' int 33\.01$' "$work/$1.trace" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "$1: the drive screen was not drawn"
}

start_xvfb "$work" 1024x768 || exit $?

# ---- SIGTERM under an open window: the program ends through its exit steps --------

open_window term
kill -TERM "$kiv_pid"
await_end 2000 || fail "term: kiv still runs 2 s after SIGTERM"
[[ $code == 0 ]] || fail "term: exit code $code"
grep -q ' exit 0 ' "$work/term.trace" || fail "term: did not end through the exit steps"

# ---- the X server killed under an open window ------------------------------------

open_window killed
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
await_end 2000 || fail "killed server: kiv still runs 2 s after its X server was killed"
[[ $code == 1 ]] || fail "killed server: exit code $code"
grep -q "^kiv: the connection to DISPLAY=$DISPLAY was lost$" "$work/kiv.err" ||
  fail "killed server: no line about the lost connection"

# ---- a stopped X server: the time limit, and SIGTERM meanwhile ---------------------

start_xvfb "$work" 1024x768 || exit $?
kill -STOP "$xvfb_pid"
"$KIV" --machine "$work/pc.toml" --display window C >/dev/null 2>"$work/kiv.err" </dev/null &
kiv_pid=$!
await_end 9000 || fail "stopped server: the start still waits after 9 s"
[[ $code == 1 ]] || fail "stopped server: exit code $code"
((took >= 4000)) || fail "stopped server: ended after $took ms, before the time limit"
grep -q "^kiv: DISPLAY=$DISPLAY did not answer within 5 s$" "$work/kiv.err" ||
  fail "stopped server: no line about the server not answering"

"$KIV" --machine "$work/pc.toml" --display window C >/dev/null 2>"$work/kiv.err" </dev/null &
kiv_pid=$!
sleep 1
kill -TERM "$kiv_pid"
await_end 1000 || fail "stopped server: SIGTERM did not end the start"
[[ $code == $((128 + 15)) ]] || fail "stopped server: exit code $code after SIGTERM"

echo "lost and stopped desktops: the program ended each time"
