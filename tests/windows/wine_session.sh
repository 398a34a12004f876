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
    source "$(dirname "$0")/../lib/xvfb.sh"
    start_xvfb "$state" 1600x1200 || { touch "$state/absent"; exit 77; }
    echo "$xvfb_pid" >"$state/xvfb.pid"
    # Make the prefix once. Drives A: (floppy), D:, E: (network) and F:
    # (CD-ROM) are folders given their kinds in Wine's drives key now, so
    # that Wine's mount manager reads them when the session's server starts.
    # A server left by an interrupted run would never end: end it first.
    wineserver -k 2>/dev/null || true
    [[ -f $WINEPREFIX/system.reg ]] || wine64 wineboot -i </dev/null >"$state/wineboot.log" 2>&1 || true
    drives=$state/drives
    for letter in a d e f; do
      mkdir -p "$drives/$letter"
      ln -sfn "$drives/$letter" "$WINEPREFIX/dosdevices/$letter:"
    done
    for entry in a:floppy e:network f:cdrom; do
      wine64 reg add 'HKLM\Software\Wine\Drives' /v "${entry%%:*}:" /d "${entry#*:}" /f \
        </dev/null >>"$state/wineboot.log" 2>&1
    done
    wineserver -w
    # The server opens the files for every Wine program: in a private mount
    # namespace it sees the drives' own small filesystems (tmpfs), and the
    # tests run there too (nsenter). Without one (not root) the folders stay
    # plain folders and the drive test skips.
    if unshare -m true 2>/dev/null; then
      unshare -m --propagation private bash -c '
        mount -t tmpfs -o size=1440k tmpfs "$1/a"
        mount -t tmpfs -o size=64m tmpfs "$1/d"
        mount -t tmpfs -o size=32m tmpfs "$1/e"
        mount -t tmpfs -o size=16m tmpfs "$1/f"
        head -c 5000000 /dev/zero >"$1/d/used"
        head -c 300000 /dev/zero >"$1/a/used"
        exec wineserver -p -f' bash "$drives" </dev/null >"$state/wineserver.log" 2>&1 &
      echo $! >"$state/namespace.pid"
    else
      wineserver -p </dev/null >"$state/wineserver.log" 2>&1
    fi
    echo "Wine $(wine64 --version 2>/dev/null) ready on $DISPLAY"
    ;;
  stop)
    if [[ -f $state/xvfb.pid ]]; then
      wineserver -k 2>/dev/null || true
      kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
      for letter in a d e f; do rm -f "$WINEPREFIX/dosdevices/$letter:"; done
      wine64 reg delete 'HKLM\Software\Wine\Drives' /f </dev/null >/dev/null 2>&1 || true
      wineserver -k 2>/dev/null || true
    fi
    rm -rf "$state"
    ;;
esac
