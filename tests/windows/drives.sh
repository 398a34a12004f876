#!/usr/bin/env bash
# kiv.exe --drives --json under Wine lists every drive letter of the Wine
# prefix with the size and the space free to the user that statvfs gives
# for the folder Wine maps the letter to. The session (wine_session.sh) made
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
  "${inside[@]}" python3 "$check" snapshot "$WINEPREFIX/dosdevices" "$work/before.json"
  "${inside[@]}" wine64 "$KIV_EXE" --drives --json </dev/null >"$work/drives.json" 2>>"$work/wine.log"
  "${inside[@]}" python3 "$check" check "$work/drives.json" "$WINEPREFIX/dosdevices" \
    "$work/before.json" && exit 0
  echo "try $try"
done
exit 1
