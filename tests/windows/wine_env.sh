# Sourced by each Windows test: the session of wine_session.sh, or a skip
# when it could not start.
state=${KIV_WINE_STATE:?}
if [[ -f $state/absent || ! -s $state/display ]]; then
  echo "skipped: no Wine session (wine64 or Xvfb is not installed)"
  exit 77
fi
export PATH=$PATH:/usr/lib/wine WINEDEBUG=-all DISPLAY=":$(head -n 1 "$state/display")"
KIV_EXE=${KIV_WINDOWS_BINARY:?KIV_WINDOWS_BINARY names kiv.exe}
[[ -f $KIV_EXE ]] || { echo "skipped: kiv.exe was not built (no MinGW-w64)"; exit 77; }
# Wine's own lines (its "Read access denied" for Z:, say) go to a file.
wine_kiv() { wine64 "$KIV_EXE" "$@" 2>>"$work/wine.log"; }
