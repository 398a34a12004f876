#!/usr/bin/env bash
# In a terminal where libchafa cannot be loaded (here a broken file stands
# in its place), asking for the terminal display ends the run before it
# starts: one line on standard error names the library and why, and the
# exit code is 1.
set -u

source "$(dirname "$0")/lib/tmux_session.sh"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
profile="$source_dir/machines/486dx.toml"
[[ -f $profile ]] || { echo "no machine profile 486dx.toml"; exit 77; }
fail_extra='echo "--- errors: $(cat "$work/stderr.txt" 2>/dev/null)"'

mkdir "$work/lib"
echo "not a library" >"$work/lib/libchafa.so.0"
cat >"$work/run.sh" <<EOF
cd "$work"
LD_LIBRARY_PATH="$work/lib" "$kiv" --display terminal --machine "$profile" 2> stderr.txt
echo \$? > exit-code.txt
exec sleep 600
EOF
tmx -u new-session -d -s kiv -x 100 -y 30 "bash $work/run.sh" || fail "tmux cannot start a session"

wait_for 30 test -s "$work/exit-code.txt" || fail "the program did not end"
[[ $(cat "$work/exit-code.txt") == 1 ]] || fail "exit code $(cat "$work/exit-code.txt")"
[[ $(wc -l <"$work/stderr.txt") == 1 ]] || fail "not one line on standard error"
grep -q 'cannot draw in the terminal: libchafa cannot be loaded (.*libchafa.so.0' \
  "$work/stderr.txt" || fail "the line does not say what is missing"
echo "ok: $(cat "$work/stderr.txt")"
