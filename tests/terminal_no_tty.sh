#!/usr/bin/env bash
# Without a desktop and without a terminal on standard input and output,
# no display can open: graphics mode fails, the program says "graphics
# error" on standard output and ends with exit code 0. The same when the
# terminal display is asked for where there is no terminal.
set -u
kiv=${KIV_BINARY:?KIV_BINARY names the kiv binary}
source_dir=${KIV_SOURCE_DIR:?KIV_SOURCE_DIR names the source tree}
profile="$source_dir/machines/486dx.toml"
[[ -f $profile ]] || { echo "no machine profile 486dx.toml"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for display in "" terminal; do
  options=(--machine "$profile")
  [[ -n $display ]] && options+=(--display "$display")
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$kiv" "${options[@]}" \
    </dev/null >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  out=$(cat "$work/out.txt")
  if [[ $code != 0 || $out != "graphics error" ]]; then
    echo "FAIL (--display '${display}'): exit code $code, output '$out', errors: $(cat "$work/err.txt")"
    status=1
  fi
done
exit $status
