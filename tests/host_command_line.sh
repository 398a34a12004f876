#!/usr/bin/env bash
# The program on this host, end to end: help and version, the drive list,
# a DRIVE that names no drive refused with exit code 2 before anything is
# drawn, and the keyword file found in the user's configuration directory
# (its name in any case) when the current directory has none.
set -u
kiv=${KIV_BINARY:?KIV_BINARY names the kiv binary}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

"$kiv" -h | head -n 1 | grep -q '^Usage: kiv' || fail "-h prints no usage"
[[ $("$kiv" -V) == "kiv "* ]] || fail "-V prints no version"
"$kiv" --drives >"$work/drives.txt" || fail "--drives failed"
grep -q '^C: ' "$work/drives.txt" || fail "--drives lists no drive C"

# Each refused DRIVE and a word of its message.
cases=("/no/such/place|No such file" "/proc|no drive" "9|is no drive")
letter=$(for l in Z Y X W V U T S R Q P; do grep -q "^$l: " "$work/drives.txt" || { echo "$l"; break; }; done)
[[ -n $letter ]] && cases+=("$letter|no drive $letter:")
for case in "${cases[@]}"; do
  IFS='|' read -r drive word <<<"$case"
  env -u DISPLAY -u WAYLAND_DISPLAY "$kiv" --trace "$work/trace.txt" "$drive" \
    </dev/null >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  [[ $code == 2 && $(cat "$work/err.txt") == *"$word"* && ! -s $work/trace.txt ]] ||
    fail "DRIVE '$drive': exit code $code, errors: $(cat "$work/err.txt")"
done

# ALTCOLOR1 paints the used space cyan (3) instead of green (2).
mkdir -p "$work/config/kiv" "$work/here"
echo ALTCOLOR1 >"$work/config/kiv/Kiv.Cfg"
used_colour() {
  (cd "$work/here" && "$@" "$kiv" --headless --until 2000 --trace trace.txt c >/dev/null 2>&1)
  grep -m 1 -o 'gfx setfillstyle 7 [0-9]*' "$work/here/trace.txt" | awk '{print $4}'
}
[[ $(used_colour env XDG_CONFIG_HOME="$work/config") == 3 ]] ||
  fail "the keyword file in \$XDG_CONFIG_HOME/kiv was not read"
[[ $(used_colour env -u XDG_CONFIG_HOME HOME="$work/nowhere") == 2 ]] ||
  fail "a keyword file was read where there is none"
echo altcolor1 >"$work/here/KIV.cfg"
[[ $(used_colour env -u XDG_CONFIG_HOME HOME="$work/nowhere") == 3 ]] ||
  fail "kiv.cfg in the current directory was not read"
exit $status
