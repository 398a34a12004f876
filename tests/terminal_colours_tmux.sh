#!/usr/bin/env bash
# What the terminal display draws with, as the environment asks, in a
# detached tmux session of 100x30 (256 colours): by default the picture in
# colour, with every cell beside it black, not the terminal's own
# background; with NO_COLOR set to anything, or TERM=dumb, not one colour,
# the picture still drawn in block symbols (in the terminal's own two
# colours) and Esc still ending the run with exit code 0.
set -u

source "$(dirname "$0")/lib/tmux_session.sh"
[[ -f $source_dir/machines/486dx.toml ]] || { echo "no machine profile 486dx.toml"; exit 77; }
profile=$source_dir/machines/486dx.toml

screen() { tmx capture-pane -p -e -t kiv; }
# Rows of the screen holding block symbols (U+2580 to U+259F, in UTF-8
# E2 96 80 to E2 96 9F).
picture_rows() { tmx capture-pane -p -t kiv | LC_ALL=C grep -c $'\xe2\x96[\x80-\x9f]'; }
drawn() { (($(picture_rows) >= 20)); }
# Colour numbers of every kind: 30-37, 40-47, 90-97, 100-107, 38;... 48;...
colour_codes() {
  screen | grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | tr ';' '\n' |
    grep -cE '^(3[0-8]|4[0-8]|9[0-7]|10[0-7])$'
}

# run NAME ENVIRONMENT...: kiv in the session with these variables set;
# returns once its picture is drawn.
run() {
  local name=$1
  shift
  rm -f "$work/exit-code"
  cat >"$work/run.sh" <<RUN
cd "$work"
export LANG=C.UTF-8
unset COLORTERM NO_COLOR
export $*
"$kiv" --machine "$profile" --display terminal 2>"$work/stderr"
echo \$? >"$work/exit-code"
exec sleep 600
RUN
  tmx -u new-session -d -s kiv -x 100 -y 30 "bash $work/run.sh" || fail "tmux cannot start a session"
  wait_for 30 drawn || fail "$name: the drive screen was not drawn: $(cat "$work/stderr")"
  # The clock's line is drawn last.
  sleep 0.5
}

# end NAME: Esc ends the run.
end() {
  tmx send-keys -t kiv Escape
  wait_for 10 test -s "$work/exit-code" || fail "$1: Esc did not end the run"
  [[ $(cat "$work/exit-code") == 0 ]] || fail "$1: exit code $(cat "$work/exit-code")"
  tmx kill-session -t kiv
}

run colour TERM=tmux-256color
colours=$(screen | grep -o $'\e\\[[0-9;]*m' | grep -oE '(38|48);5;[0-9]+' | sort -u | wc -l)
((colours >= 6)) || fail "colour: only $colours colours on the screen"
# Every cell has a background of its own: the screen starts on black
# (colour 16 of 256) and no cell goes back to the terminal's background.
screen | head -c 20 | grep -q $'^\e\\[48;5;16m' || fail "colour: the screen does not start on black"
defaults=$(screen | grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | tr ';' '\n' | grep -cxE '0?|49')
((defaults == 0)) || fail "colour: $defaults cells on the terminal's own background"
end colour

for variables in "TERM=tmux-256color NO_COLOR=1" "TERM=tmux-256color NO_COLOR=0" "TERM=dumb"; do
  run "$variables" "$variables"
  codes=$(colour_codes)
  ((codes == 0)) || fail "$variables: $codes colour codes on the screen"
  end "$variables"
done
