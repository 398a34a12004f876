#!/usr/bin/env bash
# The terminal display in real terminal programs on a virtual X server:
# xterm as a VT340 (sixels by its answer), mlterm (sixels) and kitty (its
# image protocol), each 100x30. In each the drive screen of a simulated PC
# appears (the time it took is printed), its colours are at their places
# with black around the picture, the letter D pages to drive D, and Esc
# ends the program with the terminal's modes as before
# (tests/terminals/drive_screen_check.py). A terminal program that is not
# installed or cannot start is skipped with a message; the test skips when
# none is left.
set -euo pipefail
KIV=${KIV_BINARY:?KIV_BINARY names the kiv program}
source_dir=${KIV_SOURCE_DIR:?KIV_SOURCE_DIR names the source tree}
for tool in xdotool convert python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

work=$(mktemp -d)
source "$source_dir/tests/lib/xvfb.sh"
cleanup() {
  stop_xvfb
  [[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 1280x1024 || exit $?

cp "$source_dir/tests/fixtures/machines/floppy_and_two_disks.toml" "$work/pc.toml"
# The snapshots the screens are compared with, as raw RGB.
for letter in C D; do
  "$KIV" --machine "$work/pc.toml" --snapshot "$work/$letter.png" "$letter" >/dev/null
  convert "$work/$letter.png" -depth 8 "rgb:$work/$letter.rgb"
done

# A terminal started with the whole environment of a desktop session's
# shell; the run's own locale, and no colour wish inherited.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset NO_COLOR COLORTERM TMUX TERM_PROGRAM KIV_TERMINAL_IMAGES
ran=0
failed=0
check() {
  local name=$1 program=$2
  shift 2
  if ! command -v "$program" >/dev/null; then
    echo "$name: skipped, $program is not installed"
    return
  fi
  mkdir -p "$work/$name"
  cp "$work"/[CD].rgb "$work/$name/"
  local status=0
  python3 "$source_dir/tests/terminals/drive_screen_check.py" "$name" "$work/$name" "$KIV" \
    "$work/pc.toml" -- "$@" || status=$?
  ((status == 77)) && return
  ran=$((ran + 1))
  ((status == 0)) || failed=$((failed + 1))
}

check xterm-vt340 xterm xterm -ti vt340 -b 0 -geometry 100x30+0+0 -e
# mlterm keeps files of its own in its home.
check mlterm mlterm env HOME="$work/home" mlterm --geometry 100x30+0+0 --sb=false -e
# kitty draws with OpenGL: Mesa's software renderer on a virtual X server.
check kitty kitty env LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" kitty --config NONE -o font_size=8 -o initial_window_width=100c \
  -o initial_window_height=30c -o remember_window_size=no
((ran > 0)) || { echo "skipped: no terminal program is installed or starts"; exit 77; }
((failed == 0)) || exit 1
