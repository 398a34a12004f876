#!/usr/bin/env bash
# A run that opens no window maps no display library: SDL2 (and the X,
# Wayland and audio libraries it brings) is loaded only when a window opens,
# libchafa (with glib and pcre2) only when the terminal display draws.
set -euo pipefail
KIV=${KIV_BINARY:?KIV_BINARY names the kiv program}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[drives.C]\navail_clusters = 5000\n' >"$work/pc.toml"

for run in "--snapshot $work/host.png" "--machine $work/pc.toml --snapshot $work/pc.png"; do
  # shellcheck disable=SC2086  # the options are words to split
  LD_DEBUG=libs "$KIV" $run 2>"$work/loader.log" >/dev/null || {
    echo "FAIL: kiv $run ended with an error"
    exit 1
  }
  # The loader's report must be there at all (it names libpng).
  grep -q 'calling init: .*libpng' "$work/loader.log" || {
    echo "skipped: the dynamic loader does not report the libraries it loads"
    exit 77
  }
  if grep -E 'calling init: .*lib(SDL2|X11|wayland-client|asound|pulse|chafa|glib)' "$work/loader.log"; then
    echo "FAIL: kiv $run loaded a display library"
    exit 1
  fi
done
echo "snapshot runs load no display library"
