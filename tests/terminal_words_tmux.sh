#!/usr/bin/env bash
# The picture's words in a terminal that shows no images: kiv runs on the
# shipped 486 profile (with a drive D added) with --display terminal in a
# tmux session of 80x24, later resized to 120x40 and 200x60. The pane,
# captured as text, must hold the drive screen's texts as the trace says
# they were drawn (at 80x24 at least the headline, the three legend figures,
# the drive label, the processor and speed lines and the clock; at the
# larger sizes every one), the clock exactly once and running, the new
# drive's texts after paging, and after F1 every line of the help screen at
# 200x60 and 120x40, and at 80x24 as many as fit, in their order.
set -u

source "$(dirname "$0")/lib/tmux_session.sh"
make_486_with_drive_d

cat >"$work/run.sh" <<EOF
cd "$work"
export LANG=C.UTF-8
unset COLORTERM
"$kiv" --machine "$profile" --display terminal --trace trace.txt 2> stderr.txt
echo \$? > exit-code.txt
exec sleep 600
EOF
tmx -u new-session -d -s kiv -x 80 -y 24 "bash $work/run.sh" || fail "tmux cannot start a session"

# The lines the program drew, from the trace: "x y text", the pieces drawn
# from one moveto joined; for each place the last one drawn. read_trace
# takes them as they are now.
read_trace() {
  grep ' gfx ' "$work/trace.txt" | awk '
    function text_of(line) {
      line = substr(line, index(line, "\"") + 1)
      line = substr(line, 1, length(line) - 1)
      gsub(/\\"/, "\"", line)
      gsub(/\\\\/, "\\", line)
      return line
    }
    function flush() { if (have) last[place] = text; have = 0; text = "" }
    $2 == "gfx" && $3 == "moveto" { flush(); place = $4 " " $5; next }
    $2 == "gfx" && $3 == "outtext" { text = text text_of($0); have = 1; next }
    $2 == "gfx" && $3 == "outtextxy" { flush(); last[$4 " " $5] = text_of($0); next }
    $2 == "gfx" && ($3 == "bar" || $3 == "initgraph") { flush() }
    END { flush(); for (p in last) print p " " last[p] }
  ' >"$work/lines.txt"
}
drawn_lines() { cat "$work/lines.txt"; }
trimmed() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }

# The texts a drive screen must show: at 80x24 the ones that win their
# cells; at larger sizes all but the clock (checked apart, as it runs) and
# the memory in bytes, drawn only in detail and scan mode.
required=("169 19" "399 79" "399 119" "399 159" "59 179" "5 49" "5 74")
check_texts() {
  pane >"$work/screen.txt"
  printf '%s\n' "$@" >"$work/places.txt"
  awk '
    FILENAME == ARGV[1] { screen = screen $0 "\n"; next }
    FILENAME == ARGV[2] { wanted[$0] = 1; next }
    {
      place = $1 " " $2
      if (!(place in wanted)) next
      text = substr($0, length(place) + 2)
      gsub(/^ +| +$/, "", text)
      drawn[place] = 1
      if (index(screen, text) == 0) { print "missing: \x27" text "\x27 (drawn at " place ")"; bad = 1 }
    }
    END {
      for (place in wanted) if (!(place in drawn)) { print "nothing drawn at " place; bad = 1 }
      exit bad
    }
  ' "$work/screen.txt" "$work/places.txt" "$work/lines.txt"
}
every_place() { drawn_lines | awk '$1 != 79 && !($1 == 39 && $2 >= 379) { print $1 " " $2 }'; }
clock_once() {
  local screen
  screen=$(pane)
  (($(grep -cE '[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{4}' <<<"$screen") == 1)) &&
    (($(grep -cE '[0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$screen") == 1))
}
time_shown() { pane | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}'; }

headline_up() { [[ -s $work/trace.txt ]] && read_trace && check_texts "169 19" >/dev/null; }
wait_for 30 headline_up || fail "the headline did not appear: $(cat "$work/stderr.txt")"
wait_for 5 check_texts "${required[@]}" || fail "at 80x24: $(check_texts "${required[@]}")"
wait_for 5 clock_once || fail "the clock is not shown once at 80x24"
first_time=$(time_shown)

for size in 120x40 200x60; do
  tmx resize-window -t kiv -x "${size%x*}" -y "${size#*x}"
  mapfile -t places < <(every_place)
  wait_for 5 check_texts "${places[@]}" || fail "at $size: $(check_texts "${places[@]}")"
  wait_for 5 clock_once || fail "the clock is not shown once at $size"
done

# Paging: drive D's screen replaces drive C's texts.
tmx send-keys -t kiv d
drive_d() {
  local screen
  screen=$(pane)
  grep -qF "DRIVE D" <<<"$screen" && ! grep -qF "DRIVE C" <<<"$screen"
}
wait_for 10 drive_d || fail "paging to drive D did not change the drive label"
# The trace read again at each try: it is written out every 100 ms.
paged_texts() { read_trace && mapfile -t places < <(every_place) && check_texts "${places[@]}"; }
wait_for 5 paged_texts >/dev/null || fail "after paging: $(check_texts "${places[@]}")"
time_moved() { clock_once && [[ $(time_shown) != "$first_time" ]]; }
wait_for 10 time_moved || fail "the clock stood still at $first_time"

# The help screen: every line at 200x60 and 120x40; at 80x24 those that
# fit, in their order.
tmx send-keys -t kiv F1
help_lines() { drawn_lines | awk '$1 == 79' | sort -k2,2n | cut -d' ' -f3-; }
help_rows() {
  local line row screen
  screen=$(pane)
  while IFS= read -r line; do
    row=$(grep -nF -- "$(trimmed "$line")" <<<"$screen" | head -1 | cut -d: -f1)
    echo "${row:-0}"
  done < <(help_lines)
}
all_help() { read_trace && (($(help_lines | wc -l) == 14)) && ! help_rows | grep -qx 0; }
wait_for 15 all_help || fail "the help screen's lines at 200x60: $(help_rows | tr '\n' ' ')"
tmx resize-window -t kiv -x 120 -y 40
wait_for 5 all_help || fail "the help screen's lines at 120x40: $(help_rows | tr '\n' ' ')"
tmx resize-window -t kiv -x 80 -y 24
in_order() {
  local rows
  rows=$(help_rows | grep -vx 0)
  (($(wc -l <<<"$rows") >= 10)) && [[ $rows == "$(sort -n <<<"$rows")" ]]
}
wait_for 5 in_order || fail "the help screen's lines at 80x24: $(help_rows | tr '\n' ' ')"

tmx send-keys -t kiv Escape
wait_for 10 test -s "$work/exit-code.txt" || fail "the key did not end the program"
echo "ok: drive screen and help texts at 80x24, 120x40 and 200x60"
