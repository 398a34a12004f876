#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the program, its man page (which
# must pass the roff linter), bash and zsh completions and the machine
# profiles land where they belong; the installed program finds a profile by
# name; and the bash completion offers options, profiles, drive letters and
# the option letters of the DOS command line.
set -u
build=${KIV_BUILD_DIR:?KIV_BUILD_DIR names the build tree}
command -v cmake >/dev/null || { echo "no cmake"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
for file in bin/kiv share/man/man1/kiv.1.gz share/bash-completion/completions/kiv \
  share/zsh/site-functions/_kiv share/kiv/machines/486dx.toml; do
  [[ -f $prefix/$file ]] || fail "$file was not installed"
done

page="$work/kiv.1"
gzip -dc "$prefix/share/man/man1/kiv.1.gz" >"$page" || fail "the man page is not gzip"
if command -v mandoc >/dev/null; then
  mandoc -T lint -W warning "$page" >"$work/lint.txt" 2>&1 || fail "mandoc: $(cat "$work/lint.txt")"
elif command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man: $warnings"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
  grep -q "^\.SH \"\?$section\"\?$" "$page" || fail "the man page has no $section section"
done

kiv="$prefix/bin/kiv"
[[ $("$kiv" --version) == "kiv "* ]] || fail "the installed kiv has no version"
"$kiv" --machine 486dx --drives >"$work/drives.txt" 2>&1 ||
  fail "the installed profile 486dx is not found by name: $(cat "$work/drives.txt")"

# complete WORDS...: what the completion offers for the last word.
complete_words() {
  bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kiv; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
  ' complete "$prefix/share/bash-completion/completions/kiv" "$@"
}
expect() {
  local want=$1; shift
  local got
  got=$(complete_words "$@")
  [[ $got == "$want " ]] || fail "completing '$*' gave '$got', not '$want'"
}
cd "$work"
expect "--drives" "$kiv" --dr
expect "terminal window" "$kiv" --display ""
expect "486dx" "$kiv" --machine 486
expect "" "$kiv" --machine pentium-cdrom --drives ""  # --drives takes no DRIVE
expect "A C D E" "$kiv" --machine pentium-cdrom ""
expect "C" "$kiv" --machine pentium-cdrom c
expect "B S" "$kiv" --machine pentium-cdrom c ""
expect "S" "$kiv" c b s
if command -v zsh >/dev/null; then
  zsh -n "$prefix/share/zsh/site-functions/_kiv" 2>"$work/zsh.txt" || fail "zsh: $(cat "$work/zsh.txt")"
fi
exit $status
