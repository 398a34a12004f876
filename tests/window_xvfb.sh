#!/usr/bin/env bash
# The window display on a virtual X server: the window shows the framebuffer,
# and the keys and clicks typed into it reach the program as the BIOS codes
# and mouse states a PC would give, read back from the trace. The server's
# screen is 1600x1200, so the window opens at twice the picture's size and
# every click position must be scaled down to screen pixels.
set -euo pipefail

for tool in Xvfb xdotool import convert compare identify python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
KIV=${KIV_BINARY:?KIV_BINARY names the kiv program}
# Standard error must hold the program's line alone, also under the leak
# checker of a sanitizer build.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

work=$(mktemp -d)
source "$(dirname "$0")/lib/xvfb.sh"
kiv_pid=""
cleanup() {
  if [[ -n $kiv_pid ]]; then kill "$kiv_pid" 2>/dev/null || true; fi
  stop_xvfb
  [[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for trace in "$work"/*.trace; do
    [[ -f $trace ]] && { echo "--- $trace (last lines)"; tail -n 15 "$trace"; }
  done
  exit 1
}

# ---- the X server ---------------------------------------------------------------

start_xvfb "$work" 1600x1200 || exit $?
export SDL_VIDEODRIVER=x11

# ---- a simulated PC with three hard disks (and, by default, a mouse) ---------------

cat >"$work/pc.toml" <<'EOF'
[drives.A]
floppy = "empty"
[drives.C]
avail_clusters = 5000
[drives.D]
avail_clusters = 15000
[drives.E]
avail_clusters = 1000
EOF

# Asks a window to close, as a window manager does (WM_DELETE_WINDOW).
cat >"$work/close_window.py" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):  # one XEvent: 24 longs
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("close_window: unable to open display")
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32,
                      message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
EOF

# ---- helpers --------------------------------------------------------------------

# Run an X client, again when the server turned its connection away (some
# sandboxes' X servers reset a share of new connections).
x() {
  for _ in 1 2 3 4 5 6 7 8; do
    "$@" 2>"$work/x.err" && return 0
    grep -qiE "open display|open X server" "$work/x.err" || break
    sleep 0.1
  done
  cat "$work/x.err" >&2
  return 1
}

# Each run writes a snapshot at 1.5 s, when its first drive screen (ready
# after about 0.3 s) is long complete and its event loop polls. A running
# program writes its trace out every 100 ms: each step waits for the lines
# that show the step before it done (traced), and the whole trace is
# checked at the end.

# Wait up to SECONDS for a line of the trace of run NAME: traced NAME SECONDS GREP-ARGS...
traced() {
  local name=$1 limit=$(($2 * 10))
  shift 2
  for ((i = 0; i < limit; i++)); do
    grep -q "$@" "$work/$name.trace" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Start kiv in a window and wait for its snapshot: start_kiv NAME [DOS arguments].
start_kiv() {
  local name=$1
  shift
  printf '[[input]]\nat = 1500\nsnapshot = "%s"\n' "$work/$name.png" >"$work/$name.toml"
  for _ in 1 2 3 4 5; do
    open_window "$name" "$@" && break
    # Only a connection the X server turned away is tried again.
    grep -q "cannot open a window" "$work/$name.err" || fail "$name: kiv ended before its window opened"
  done
  [[ -n $window ]] || fail "$name: no window titled KIV"
  x xdotool windowfocus --sync "$window"
  for _ in $(seq 200); do
    [[ -s $work/$name.png ]] && return 0
    sleep 0.05
  done
  fail "$name: no snapshot written"
}

# Run kiv and wait for its window: open_window NAME [DOS arguments].
open_window() {
  local name=$1
  shift
  "$KIV" --machine "$work/pc.toml" --input "$work/$name.toml" --trace "$work/$name.trace" \
    --display window "$@" >"$work/$name.out" 2>"$work/$name.err" &
  kiv_pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^KIV$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && return 0
    if ! kill -0 "$kiv_pid" 2>/dev/null; then
      wait "$kiv_pid" || true
      kiv_pid=""
      return 1
    fi
    sleep 0.1
  done
  return 0
}

# Check that kiv still runs: running NAME WHY.
running() { kill -0 "$kiv_pid" 2>/dev/null || fail "$1: $2"; }

# Wait for kiv to end with exit code 0: finish NAME.
finish() {
  for _ in $(seq 100); do
    kill -0 "$kiv_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$kiv_pid" 2>/dev/null && fail "$1: kiv did not end"
  local code=0
  wait "$kiv_pid" || code=$?
  kiv_pid=""
  [[ $code -eq 0 ]] || fail "$1: exit code $code"
  cut -d' ' -f2- "$work/$1.trace" >"$work/$1.events"
}

# Whether a finished run's trace has an event: has NAME GREP-OPTIONS PATTERN.
has() { grep -q "${@:2}" "$work/$1.events"; }

# Key codes the program read, in order.
keys_read() { grep -Eo '^int 16\.00 -> ax=[0-9a-f]{4}' "$work/$1.events" | cut -d= -f2 | xargs; }

# Pixels that differ between two pictures of one size (compare writes the
# count to standard error).
differing() { { compare -metric AE "$1" "$2" null: >/dev/null; } 2>&1 || true; }

# ---- 0: no desktop, or SDL drawing off screen, and no terminal: no window opens ----
# One line on standard error says so before the program starts; exit code 1.

for setting in "-u DISPLAY" "SDL_VIDEODRIVER=offscreen" "SDL_VIDEODRIVER=dummy"; do
  for display in "" "--display window"; do
    # shellcheck disable=SC2086  # both hold words to split
    code=0
    out=$(env $setting "$KIV" --machine "$work/pc.toml" $display C </dev/null 2>"$work/err.txt") ||
      code=$?
    [[ $code == 1 ]] || fail "$setting $display: exit code $code"
    [[ -z $out ]] || fail "$setting $display: printed '$out'"
    [[ $(wc -l <"$work/err.txt") == 1 ]] || fail "$setting $display: not one line on standard error"
  done
done

# ---- 1: the picture, letters, clicks --------------------------------------------------

start_kiv picture C
x import -window "$window" "$work/window.png"
size=$(identify -format '%wx%h' "$work/window.png")
[[ $size == 1280x960 ]] || fail "picture: window is $size, not twice 640x480"
convert "$work/window.png" -sample 640x480 "$work/window_small.png"
convert -size 640x480 xc:black "$work/black.png"
# The pointer and a clock second may differ; the rest is the framebuffer.
shown=$(differing "$work/window_small.png" "$work/picture.png")
drawn=$(differing "$work/black.png" "$work/picture.png")
((drawn > 30000)) || fail "picture: the drive screen is nearly black ($drawn pixels drawn)"
((shown < 4000)) || fail "picture: $shown pixels of the window differ from the framebuffer"

# The middle button changes nothing: the two letters after it (drive D,
# then drive E) are read only once it has been seen, and the program runs on.
x xdotool mousemove --window "$window" 900 700 click 2
x xdotool key d shift+e
traced picture 15 -E ' int 21\.36 dl=5 ' || fail "picture: drive E was not shown"
running picture "the middle button ended the program"
# Window point (70, 70) is screen pixel (35, 35): inside the scan box only
# when the window's scale is undone. A quick click: press and release at once.
x xdotool mousemove --window "$window" 70 70 click 1
traced picture 15 -F 'gfx outtext " SCAN ON "' || fail "picture: the click missed the scan box"
# The right button ends the program.
x xdotool mousedown 3 sleep 0.2 mouseup 3
finish picture
[[ $(keys_read picture) == "2064 1245" ]] || fail "picture: keys read: $(keys_read picture)"
has picture -E '^int 21\.36 dl=5 ' || fail "picture: drive E was not shown"
clicks=$(grep -cFx 'gfx outtext " SCAN ON "' "$work/picture.events" || true)
((clicks > 0)) || fail "picture: the click missed the scan box"
((clicks == 1)) || fail "picture: one click in the scan box acted $clicks times"
has picture -Fx 'exit 0 pending=0' || fail "picture: did not end through the exit steps"

# ---- 2: Alt+letter once, then a cursor key stops the savers ---------------------------

start_kiv alt C
x xdotool key alt+x
# Had the x also arrived as text, the savers would stop on it at once: they
# must run on for a second of the program's own time after reading Alt+X.
savers_ran() {
  awk '/ int 16\.00 -> ax=2d00$/ && !t { t = $1 } t && $1 >= t + 1000 { found = 1 }
       END { exit !found }' "$work/alt.trace"
}
for _ in $(seq 150); do
  savers_ran && break
  sleep 0.1
done
savers_ran || fail "alt: the savers did not run for a second after Alt+X"
running alt "the savers stopped without a key"
x xdotool key Up
finish alt
[[ $(keys_read alt) == "2d00" ]] || fail "alt: keys read: $(keys_read alt)"
has alt -Fx 'exit 0 pending=1' || fail "alt: the savers' key is not the one waiting"

# ---- 3: F1, then closing the window ends the help screen --------------------------------

start_kiv close C
x xdotool key F1
traced close 15 -E ' int 16\.00 -> ax=3b00$' || fail "close: F1 was not read"
x python3 "$work/close_window.py" "$window"
finish close
[[ $(keys_read close) == "3b00 011b" ]] || fail "close: keys read: $(keys_read close)"
has close -Fx 'exit 0 pending=0' || fail "close: did not end through the exit steps"

echo "window display: picture, keys, mouse and closing all reached the program"
