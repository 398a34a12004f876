#!/usr/bin/env bash
# What KIV costs the machine while it shows a still drive screen and while
# its savers run, in a window on a virtual X server (Xvfb): processor time
# from /proc/PID/stat and wake-ups (context switches) from /proc/PID/status,
# each over a stretch of SECONDS, after the screen has settled.
#
#   bench/idle_load.sh [KIV-BINARY] [SECONDS]
set -euo pipefail

KIV=${1:-$(dirname "$0")/../build/kiv}
SECONDS_MEASURED=${2:-10}
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
kiv_pid=""
cleanup() {
  [[ -n $kiv_pid ]] && kill "$kiv_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY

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
  sleep "$SECONDS_MEASURED"
  read -r cpu1 sw1 < <(sample "$kiv_pid")
  kill "$kiv_pid" 2>/dev/null
  wait "$kiv_pid" 2>/dev/null || true
  kiv_pid=""
  python3 -c "
cpu = ($cpu1 - $cpu0) / $SECONDS_MEASURED * 100
wake = ($sw1 - $sw0) / $SECONDS_MEASURED
print(f'$name: {cpu:5.2f} % of a core, {wake:6.0f} wake-ups a second')"
}

echo "over $SECONDS_MEASURED s, a window of 1280x960 on Xvfb:"
measure "idle drive screen"
# The up arrow starts the savers; the opening discs last a few seconds.
measure "savers" 500
