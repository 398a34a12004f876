#!/usr/bin/env bash
# One Wine for all the Windows tests: `start` makes (or updates) the Wine
# prefix in the build folder, starts a virtual X server and a wineserver
# that stays until `stop`. The prefix is kept between test runs: making one
# takes many seconds. Everything started here writes to files, never to
# the test runner's pipes: Wine's background processes would hold them open.
set -euo pipefail
: "${WINEPREFIX:?}" "${KIV_WINE_STATE:?}"
# Debian keeps wine64 and wineserver in /usr/lib/wine when the wine package
# with its /usr/bin wrappers is not installed.
export WINEDEBUG=-all PATH=$PATH:/usr/lib/wine
state=$KIV_WINE_STATE

wine_tools_present() {
  local tool
  for tool in wine64 wineserver Xvfb; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (apt-get install wine64 xvfb)"; return 1; }
  done
}

case ${1:?start or stop} in
  start)
    rm -rf "$state"
    mkdir -p "$state" "$TMPDIR"
    wine_tools_present || { touch "$state/absent"; exit 77; }
    # The X server first: a wineserver started without a display would fix
    # Wine's desktop at 1024x768 for the whole session.
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -r 3>"$state/display" \
      </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do
      [[ -s $state/display ]] && break
      sleep 0.1
    done
    [[ -s $state/display ]] || { echo "skipped: Xvfb did not start"; touch "$state/absent"; exit 77; }
    export DISPLAY=":$(head -n 1 "$state/display")"
    # Make or update the prefix, wait for its server to end, then keep one.
    wine64 wineboot -u </dev/null >"$state/wineboot.log" 2>&1 || true
    wineserver -w
    wineserver -p </dev/null >"$state/wineserver.log" 2>&1
    echo "Wine $(wine64 --version 2>/dev/null) ready on $DISPLAY"
    ;;
  stop)
    if [[ -f $state/xvfb.pid ]]; then
      wineserver -k 2>/dev/null || true
      kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    fi
    rm -rf "$state"
    ;;
esac
