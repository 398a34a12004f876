#!/usr/bin/env bash
# Without a window and without a terminal on standard input and output,
# nothing can show the picture: before the program starts, one line on
# standard error says why and what to do, standard output stays empty and
# the exit code is 1. The same when the terminal display is asked for where
# there is no terminal, when the window is asked for where no desktop is
# named, and when the named desktop does not answer (no line of the
# desktop libraries' own gets through).
set -u
kiv=${KIV_BINARY:?KIV_BINARY names the kiv binary}
# Standard error must hold the program's line alone, also under the leak
# checker of a sanitizer build.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
source_dir=${KIV_SOURCE_DIR:?KIV_SOURCE_DIR names the source tree}
profile="$source_dir/machines/486dx.toml"
[[ -f $profile ]] || { echo "no machine profile 486dx.toml"; exit 77; }
work=$(mktemp -d)
trap '[[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"' EXIT

# Each case: the desktop variables to run with ("-" for none), the
# --display option, and a word the message must hold.
cases=(
  "-||set DISPLAY"
  "-|terminal|not a terminal"
  "-|window|DISPLAY"
  "DISPLAY=:4711||cannot be used"
  "WAYLAND_DISPLAY=kiv-nowhere||cannot be used"
  "WAYLAND_DISPLAY=kiv-nowhere XDG_RUNTIME_DIR=$work|window|cannot be used"
  "WAYLAND_DISPLAY=/nowhere/wayland-9||cannot be used"
)
status=0
for case in "${cases[@]}"; do
  IFS='|' read -r display kind word <<<"$case"
  options=(--machine "$profile" --trace "$work/trace.txt")
  [[ -n $kind ]] && options+=(--display "$kind")
  environment=(env -u WAYLAND_DISPLAY -u DISPLAY -u XDG_RUNTIME_DIR)
  [[ $display != - ]] && read -ra assignments <<<"$display" && environment+=("${assignments[@]}")
  rm -f "$work/trace.txt"
  "${environment[@]}" timeout 60 "$kiv" "${options[@]}" \
    </dev/null >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  err=$(cat "$work/err.txt")
  lines=$(wc -l <"$work/err.txt")
  if [[ $code != 1 || -s $work/out.txt || $lines != 1 || $err != *"$word"* ||
        -s $work/trace.txt ]]; then
    echo "FAIL ('$display', --display '$kind'): exit code $code," \
      "output '$(cat "$work/out.txt")', errors: $err"
    status=1
  fi
done
exit $status
