# Shared by the script tests that need an X server of their own.
#   start_xvfb DIR [WIDTHxHEIGHT]
#       starts a virtual X server (1600x1200 unless given, 24-bit, no key
#       repeat, so that a key held long on a busy machine types once), its
#       display number and log in DIR; exports DISPLAY (and unsets
#       WAYLAND_DISPLAY), sets xvfb_pid, and returns once the server takes
#       a client. Says why and returns 77 (a test's skip) when Xvfb is not
#       installed or does not start.
#   stop_xvfb
#       ends the server, also a stopped one, and waits for it.
xvfb_pid=""

start_xvfb() {
  local dir=$1 size=${2:-1600x1200}
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; return 77; }
  rm -f "$dir/display"
  # Nothing of the server's may hold the test runner's pipes open. No reset
  # when the last client leaves: while it resets, the server refuses new
  # clients, and the check below is such a last client.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -r 3>"$dir/display" </dev/null \
    >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $dir/display ]] && break
    sleep 0.1
  done
  [[ -s $dir/display ]] || { echo "skipped: Xvfb did not start"; return 77; }
  DISPLAY=":$(head -n 1 "$dir/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  # The server named its display; wait until it also takes a client.
  command -v xdotool >/dev/null || return 0
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "skipped: Xvfb takes no client"
  return 77
}

stop_xvfb() {
  [[ -n $xvfb_pid ]] || return 0
  kill -CONT "$xvfb_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
