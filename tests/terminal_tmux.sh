#!/usr/bin/env bash
# The picture in a terminal, end to end: kiv runs on a simulated PC with
# --display terminal inside a detached tmux session of 160x50. The test
# reads the screen (capture-pane) and the pane's modes (tmux's format flags),
# types a drive letter, clicks, types Esc, and checks that the drive screen
# was drawn in colour, that the letter and the click each started a drive
# pass (the trace's free-space calls), that Esc ended the run with exit
# code 0, and that the terminal came back as it was found: the same stty
# modes, the main screen, the cursor shown, no mouse reporting, no picture
# left on the screen. A second run, without a desktop and without
# --display, must choose the terminal, and killed by SIGTERM give the
# terminal back the same way and end as killed.
set -u

source "$(dirname "$0")/lib/tmux_session.sh"
make_486_with_drive_d

cat >"$work/run.sh" <<EOF
cd "$work"
export LANG=C.UTF-8
unset COLORTERM
stty -a > stty-before.txt
"$kiv" --machine "$profile" --display terminal --trace trace.txt 2> stderr.txt
echo \$? > exit-code.txt
stty -a > stty-after.txt
# The second run, killed by SIGTERM, once the first one has been checked;
# without a desktop the terminal is the display chosen by default.
while [ ! -e go ]; do sleep 0.1; done
unset DISPLAY WAYLAND_DISPLAY
"$kiv" --machine "$profile" 2> stderr-2.txt
echo \$? > exit-code-2.txt
stty -a > stty-after-2.txt
exec sleep 600
EOF

tmx -u new-session -d -s kiv -x 160 -y 50 "bash $work/run.sh" || fail "tmux cannot start a session"

pane_flag() { tmx display-message -p -t kiv "#{$1}"; }
screen() { tmx capture-pane -p -e -t kiv; }
# Rows of the screen holding block symbols (U+2580 to U+259F, in UTF-8
# E2 96 80 to E2 96 9F).
picture_rows() { tmx capture-pane -p -t kiv | LC_ALL=C grep -c $'\xe2\x96[\x80-\x9f]'; }
# The drive screen is up: most rows hold part of the picture.
drive_screen_drawn() { (($(picture_rows) >= 30)); }

drawn_or_ended() { drive_screen_drawn || test -s "$work/exit-code.txt"; }
wait_for 30 drawn_or_ended || fail "the drive screen was not drawn"
[[ -s "$work/exit-code.txt" ]] &&
  fail "the program ended early, exit code $(cat "$work/exit-code.txt"): $(cat "$work/stderr.txt")"
[[ $(pane_flag alternate_on) == 1 ]] || fail "the picture is not on the alternate screen"
[[ $(pane_flag mouse_sgr_flag) == 1 ]] || fail "SGR mouse reports are not on"
[[ $(pane_flag cursor_flag) == 0 ]] || fail "the cursor is not hidden"
# In colour: the pie, bars and texts give many colours (tmux's default
# terminal has 256).
colours=$(screen | grep -o $'\e\\[[0-9;]*m' | grep -oE '(38|48);5;[0-9]+' | sort -u | wc -l)
((colours >= 6)) || fail "only $colours colours on the screen"

# A letter pages to drive D; a left click in the picture to the next drive.
# Each is sent once the trace (written out every 100 ms) shows the one
# before it done.
passes_traced() { (($(grep -c ' int 21.36 ' "$work/trace.txt") >= $1)); }
wait_for 15 passes_traced 1 || fail "the first drive pass is not in the trace"
tmx send-keys -t kiv d
wait_for 15 passes_traced 2 || fail "the letter d started no drive pass"
tmx send-keys -t kiv -l $'\e[<0;80;25M\e[<0;80;25m'
wait_for 15 passes_traced 3 || fail "the click started no drive pass"
tmx send-keys -t kiv Escape
wait_for 15 test -s "$work/exit-code.txt" || fail "Esc did not end the program"

code=$(cat "$work/exit-code.txt")
[[ $code == 0 ]] || fail "exit code $code: $(cat "$work/stderr.txt")"
trace="$work/trace.txt"
grep -q ' int 16.00 -> ax=2064$' "$trace" || fail "the letter d was not read"
grep -q ' int 16.00 -> ax=011b$' "$trace" || fail "Esc was not read as 011Bh"
passes=$(grep -c ' int 21.36 ' "$trace")
after_d=$(sed -n '/ int 16.00 -> ax=2064$/,$p' "$trace" | grep ' int 21.36 ' | head -1)
[[ $after_d == *" int 21.36 dl=4 "* ]] || fail "typing d did not show drive D: $after_d"
((passes == 3)) || fail "the letter and the click did not start one drive pass each ($passes passes)"

# The terminal as it was found: the stty modes, and tmux's view of the
# pane's modes.
given_back() {
  diff "$work/stty-before.txt" "$work/$1" || fail "stty modes differ after the $2"
  [[ $(pane_flag alternate_on) == 0 ]] || fail "still on the alternate screen after the $2"
  [[ $(pane_flag cursor_flag) == 1 ]] || fail "the cursor stays hidden after the $2"
  [[ $(pane_flag mouse_any_flag) == 0 && $(pane_flag mouse_sgr_flag) == 0 ]] ||
    fail "mouse reporting stays on after the $2"
  [[ $(pane_flag wrap_flag) == 1 ]] || fail "line wrap stays off after the $2"
  (($(picture_rows) == 0)) || fail "the picture is left on the screen after the $2"
}

wait_for 5 test -s "$work/stty-after.txt"
given_back stty-after.txt "Esc"
touch "$work/go"

# The second run: stopped and continued, then killed by SIGTERM once drawn,
# it gives the terminal back and ends as killed (status 128 + 15).
wait_for 30 drive_screen_drawn || fail "the second run drew nothing"
pane_shell=$(pane_flag pane_pid)
kiv_pid=$(pgrep -P "$pane_shell" -x kiv) || fail "no kiv process under the pane's shell"
pane_tty=$(pane_flag pane_tty)
stopped() { [[ $(ps -o stat= -p "$kiv_pid") == T* ]]; }
raw_again() {
  stty -a -F "$pane_tty" | grep -q -- '-icanon' && [[ $(pane_flag alternate_on) == 1 ]] &&
    drive_screen_drawn
}

kill -TSTP "$kiv_pid"
wait_for 5 stopped || fail "SIGTSTP did not stop the program"
stty -a -F "$pane_tty" >"$work/stty-stopped.txt"
given_back stty-stopped.txt "SIGTSTP"
kill -CONT "$kiv_pid"
wait_for 10 raw_again || fail "the terminal was not taken again and redrawn after SIGCONT"

# SIGSTOP cannot be caught: while stopped the terminal stays taken, and
# whatever the shell did to it meanwhile is undone on continuing.
kill -STOP "$kiv_pid"
wait_for 5 stopped || fail "SIGSTOP did not stop the program"
stty -F "$pane_tty" sane
printf '\033[?1049l' >"$pane_tty"
[[ $(pane_flag alternate_on) == 0 ]] || fail "the pane did not leave the alternate screen"
kill -CONT "$kiv_pid"
wait_for 10 raw_again || fail "the terminal was not taken again after SIGSTOP and SIGCONT"

kill -TERM "$kiv_pid"
wait_for 15 test -s "$work/exit-code-2.txt" || fail "SIGTERM did not end the program"
code=$(cat "$work/exit-code-2.txt")
[[ $code == 143 ]] || fail "exit code $code after SIGTERM: $(cat "$work/stderr-2.txt")"
wait_for 5 test -s "$work/stty-after-2.txt"
given_back stty-after-2.txt "SIGTERM"

echo "ok: drawn in $colours colours, $passes drive passes, terminal given back after Esc, SIGTSTP and SIGTERM, taken again after SIGCONT"
