#!/usr/bin/env bash
# kiv.exe --drives --json under Wine lists every drive letter of the Wine
# prefix with the size and the space free to the user that statvfs gives
# for the folder Wine maps the letter to, read while the list is made. The session (wine_session.sh) made
# drives A: (floppy), D: (fixed), E: (network) and F: (CD-ROM) as tmpfs
# folders in the private mount namespace of its wineserver; the drive list
# and statvfs are both read in that namespace.
set -euo pipefail
work=$(mktemp -d "${KIV_TEST_TMPDIR:?}/windows.XXXXXX")
trap '[[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"' EXIT
source "$(dirname "$0")/wine_env.sh"
if [[ ! -f $state/namespace.pid ]]; then
  echo "skipped: no private mount namespace here (unshare -m needs root)"
  exit 77
fi
inside=(nsenter -m -t "$(cat "$state/namespace.pid")")
check=$(cd "$(dirname "$0")" && pwd)/drives_check.py
for try in 1 2 3; do
  rm -f "$work/stop" "$work/watched.json.started"
  "${inside[@]}" python3 "$check" watch "$WINEPREFIX/dosdevices" "$work/watched.json" "$work/stop" &
  watcher=$!
  for _ in $(seq 200); do
    [[ -f $work/watched.json.started ]] && break
    kill -0 "$watcher" 2>/dev/null || { echo "FAIL: statvfs could not be read"; exit 1; }
    sleep 0.05
  done
  "${inside[@]}" wine64 "$KIV_EXE" --drives --json </dev/null >"$work/drives.json" 2>>"$work/wine.log"
  touch "$work/stop"
  wait "$watcher"
  "${inside[@]}" python3 "$check" check "$work/drives.json" "$WINEPREFIX/dosdevices" \
    "$work/watched.json" && exit 0
  echo "try $try"
done
exit 1
