#!/usr/bin/env bash
# kiv.exe's own window under Wine on the session's virtual X server
# (1600x1200, so the window opens at twice the picture's size): the first
# screen equals the snapshot pixel for pixel, the letter D pages to drive
# D, and Esc ends the program with exit code 0.
set -euo pipefail
work=$(mktemp -d "${KIV_TEST_TMPDIR:?}/windows.XXXXXX")
pid=""
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/wine_env.sh"
for tool in xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() {
  echo "FAIL: $*"
  [[ -f $work/run.trace ]] && tail -n 15 "$work/run.trace"
  exit 1
}

cp "$(dirname "$0")/../fixtures/machines/floppy_and_two_disks.toml" "$work/pc.toml"
cd "$work"
printf '[[input]]\nat = 1500\nsnapshot = "first.png"\n' >snapshot.toml
wine_kiv --machine pc.toml --input snapshot.toml --trace run.trace --display window C \
  </dev/null >run.out &
pid=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^KIV$' 2>/dev/null | head -n 1 || true)
  [[ -n $window && -s first.png ]] && break
  kill -0 "$pid" 2>/dev/null || fail "kiv.exe ended before its window opened"
  sleep 0.1
done
[[ -n $window ]] || fail "no window titled KIV"
[[ -s first.png ]] || fail "no snapshot written"

import -window "$window" window.png
convert first.png -sample 200% expected.png
differing=$({ compare -metric AE expected.png window.png null: >/dev/null; } 2>&1 || true)
[[ $differing == 0 ]] || fail "the window differs from the snapshot in $differing pixels"

xdotool windowfocus --sync "$window" key d
sleep 2
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
code=0
wait "$pid" || code=$?
pid=""
[[ $code == 0 ]] || fail "exit code $code"
# D (2064h) read, then drive D's free space asked for (DL=4), then Esc read.
events=$(grep -Eo 'int 16\.00 -> ax=(2064|011b)|int 21\.36 dl=4' run.trace | xargs)
[[ $events == "int 16.00 -> ax=2064 int 21.36 dl=4 int 16.00 -> ax=011b"* ]] ||
  fail "not D, drive D, Esc: $events"
echo "window equals the snapshot; D paged to drive D; Esc ended it with 0"
