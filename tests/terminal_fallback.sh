#!/usr/bin/env bash
# A desktop that is named but does not answer (a stale DISPLAY in a
# reattached terminal session) gives way to the terminal display: the run
# draws its drive screen in the terminal, says so in one line on standard
# error, and Esc ends it with exit code 0.
set -u

source "$(dirname "$0")/lib/tmux_session.sh"
# Standard error must hold the program's line alone, also under the leak
# checker of a sanitizer build.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
profile="$source_dir/machines/486dx.toml"
[[ -f $profile ]] || { echo "no machine profile 486dx.toml"; exit 77; }
fail_extra='echo "--- errors: $(cat "$work/stderr.txt" 2>/dev/null)"'

cat >"$work/run.sh" <<EOF
cd "$work"
unset WAYLAND_DISPLAY
DISPLAY=:4711 "$kiv" --machine "$profile" 2> stderr.txt
echo \$? > exit-code.txt
exec sleep 600
EOF
tmx -u new-session -d -s kiv -x 120 -y 40 "bash $work/run.sh" || fail "tmux cannot start a session"

# Rows holding block symbols (U+2580 to U+259F).
picture_rows() { tmx capture-pane -p -t kiv | LC_ALL=C grep -c $'\xe2\x96[\x80-\x9f]'; }
drawn_or_ended() { (($(picture_rows) >= 20)) || test -s "$work/exit-code.txt"; }
wait_for 30 drawn_or_ended || fail "nothing was drawn in the terminal"
[[ -s $work/exit-code.txt ]] && fail "the program ended early, exit code $(cat "$work/exit-code.txt")"
tmx send-keys -t kiv Escape
wait_for 15 test -s "$work/exit-code.txt" || fail "Esc did not end the program"
[[ $(cat "$work/exit-code.txt") == 0 ]] || fail "exit code $(cat "$work/exit-code.txt")"
[[ $(wc -l <"$work/stderr.txt") == 1 ]] || fail "not one line on standard error"
grep -q 'DISPLAY=:4711 cannot be used.*drawing in the terminal' "$work/stderr.txt" ||
  fail "the note does not say what happened"
echo "ok: $(cat "$work/stderr.txt")"
