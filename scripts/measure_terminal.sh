#!/usr/bin/env bash
# What the terminal display costs: kiv runs on a simulated PC in real time
# inside a detached tmux session, first on the still drive screen, then in
# the savers (an arrow key starts them). For each phase it prints the bytes
# a second the program wrote to the terminal, the share of one core it used
# and its wake-ups a second, read from /proc (wchar, utime + stime, context
# switches) at the phase's start and end.
#
#   scripts/measure_terminal.sh [KIV_BINARY] [COLUMNS ROWS] [IDLE_S SAVER_S]
#
# Default: build/kiv in a 160x50 terminal, 20 s of each phase. TERM inside
# tmux is tmux's own (256 colours); set KIV_COLORTERM=truecolor for true
# colour.
set -u
cd "$(dirname "$0")/.."
kiv=$(realpath "${1:-build/kiv}")
columns=${2:-160}
rows=${3:-50}
idle_s=${4:-20}
saver_s=${5:-20}
profile=$(realpath machines/486dx.toml)
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
tmx() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT

cat >"$work/run.sh" <<EOF
export LANG=C.UTF-8
${KIV_COLORTERM:+export COLORTERM=$KIV_COLORTERM}
exec "$kiv" --machine "$profile" --display terminal
EOF
tmx -u new-session -d -s kiv -x "$columns" -y "$rows" "bash $work/run.sh"
sleep 1
pid=$(pgrep -P "$(tmx display-message -p -t kiv '#{pane_pid}')" -x kiv ||
  tmx display-message -p -t kiv '#{pane_pid}')

ticks=$(getconf CLK_TCK)
sample() {
  local io stat
  io=$(awk '/^wchar/ {print $2}' "/proc/$pid/io")
  stat=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  switches=$(awk '/ctxt_switches/ {n += $2} END {print n}' "/proc/$pid/status")
  echo "$io $stat $switches $(date +%s.%N)"
}
report() {
  read -r bytes0 cpu0 wake0 t0 <<<"$2"
  read -r bytes1 cpu1 wake1 t1 <<<"$3"
  awk -v name="$1" -v b="$((bytes1 - bytes0))" -v c="$((cpu1 - cpu0))" -v t0="$t0" -v t1="$t1" \
    -v w="$((wake1 - wake0))" -v hz="$ticks" 'BEGIN { s = t1 - t0;
      printf "%-8s %8.0f bytes/s %6.2f %% of a core %6.1f wake-ups/s over %.1f s\n",
        name, b / s, 100 * c / hz / s, w / s, s }'
}

# Let the first picture go out, then measure the still drive screen.
sleep 3
a=$(sample)
sleep "$idle_s"
b=$(sample)
report idle "$a" "$b"

tmx send-keys -t kiv Down
sleep 2
a=$(sample)
sleep "$saver_s"
b=$(sample)
report savers "$a" "$b"
tmx send-keys -t kiv Escape
