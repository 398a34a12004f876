#!/usr/bin/env bash
# What KIV costs the machine while it shows a still drive screen and while
# its savers run, in a window on a virtual X server (Xvfb): processor time
# from /proc/PID/stat and wake-ups (context switches) from /proc/PID/status,
# each over a stretch of SECONDS, after the screen has settled; and the X
# server's processor time over the same stretch (what showing the frames
# costs it). Then how
# late the program reads keys typed at random moments into the still drive
# screen: the spread of (read in the trace - typed), an upper bound on the
# delay beyond the shortest one.
#
#   bench/idle_load.sh [KIV-BINARY] [SECONDS]
set -euo pipefail

KIV=${1:-$(dirname "$0")/../build/kiv}
SECONDS_MEASURED=${2:-10}
for tool in Xvfb python3 xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/../tests/lib/xvfb.sh"
kiv_pid=""
cleanup() {
  [[ -n $kiv_pid ]] && kill "$kiv_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1600x1200 || exit $?

# Processor seconds (user + system) and context switches of a process.
sample() {
  python3 - "$1" <<'EOF'
import os, sys
pid = sys.argv[1]
fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
ticks = int(fields[11]) + int(fields[12])
switches = 0
for line in open(f"/proc/{pid}/status"):
    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
        switches += int(line.split()[1])
print(ticks / os.sysconf("SC_CLK_TCK"), switches)
EOF
}

# Measure one stretch: measure NAME [key at ms].
measure() {
  local name=$1 input="$work/$1.toml"
  : >"$input"
  [[ -n ${2:-} ]] && printf '[[input]]\nat = %s\ncode = 0x4800\n' "$2" >"$input"
  "$KIV" --display window --input "$input" >/dev/null 2>&1 &
  kiv_pid=$!
  sleep 3
  read -r cpu0 sw0 < <(sample "$kiv_pid")
  read -r xcpu0 _ < <(sample "$xvfb_pid")
  sleep "$SECONDS_MEASURED"
  read -r cpu1 sw1 < <(sample "$kiv_pid")
  read -r xcpu1 _ < <(sample "$xvfb_pid")
  kill "$kiv_pid" 2>/dev/null
  wait "$kiv_pid" 2>/dev/null || true
  kiv_pid=""
  python3 -c "
cpu = ($cpu1 - $cpu0) / $SECONDS_MEASURED * 100
wake = ($sw1 - $sw0) / $SECONDS_MEASURED
x = ($xcpu1 - $xcpu0) / $SECONDS_MEASURED * 100
print(f'$name: {cpu:5.2f} % of a core, {wake:6.0f} wake-ups a second; X server {x:5.2f} %')"
}

echo "over $SECONDS_MEASURED s, a window of 1280x960 on Xvfb:"
measure "idle drive screen"
# The up arrow starts the savers; the opening discs last a few seconds.
measure "savers" 500

# Keys typed into the still drive screen: each 'c' is read and shows drive C
# again.
"$KIV" --display window --trace "$work/keys.trace" >/dev/null 2>&1 &
kiv_pid=$!
sleep 3
python3 - "$work/keys.trace" "$kiv_pid" <<'EOF'
import ctypes, os, random, signal, subprocess, sys, time
trace, pid = sys.argv[1], int(sys.argv[2])
window = subprocess.run(["xdotool", "search", "--name", "^KIV( - .*)?$"], capture_output=True,
                        text=True).stdout.split()[0]
subprocess.run(["xdotool", "windowfocus", "--sync", window])
# The keys go straight to the X server (XTest) from this process, so that
# starting a helper program adds nothing to the delay.
x = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x.XOpenDisplay(None)
keycode = x.XKeysymToKeycode(display, ord("c"))
typed = []
for _ in range(15):
    time.sleep(0.4 + random.random() * 0.2)
    typed.append(time.monotonic() * 1000)
    xtest.XTestFakeKeyEvent(display, keycode, 1, 0)
    xtest.XTestFakeKeyEvent(display, keycode, 0, 0)
    x.XFlush(display)
time.sleep(0.5)
os.kill(pid, signal.SIGTERM)
time.sleep(0.5)
read = [int(line.split()[0]) for line in open(trace) if " int 16.00 -> ax=2e63" in line]
if len(read) != len(typed):
    print(f"keys: {len(typed)} typed, {len(read)} read; no figure")
    sys.exit(0)
gaps = [r - t for r, t in zip(read, typed)]
print(f"keys: {len(read)} read; spread of the delay {max(gaps) - min(gaps):.1f} ms")
EOF
wait "$kiv_pid" 2>/dev/null || true
kiv_pid=""
