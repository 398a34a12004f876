#!/usr/bin/env bash
# kiv.exe's output files under Wine: the snapshot on standard output has the
# very bytes of the file (no CR LF on the way), a file in place is replaced
# whole with nothing left beside it, a folder given with \ is found, and a
# missing folder is named before the run.
set -euo pipefail
work=$(mktemp -d "${KIV_TEST_TMPDIR:?}/windows.XXXXXX")
trap '[[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"' EXIT
source "$(dirname "$0")/wine_env.sh"
SRC=${KIV_SOURCE_DIR:?}

cd "$work"
profile=$(ls "$SRC"/machines/*.toml | head -n 1)
cp "$profile" pc.toml
snap() { wine_kiv --machine pc.toml --headless --snapshot "$@" </dev/null; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }

snap fresh.png >/dev/null || fail "the snapshot to a new file ended $?"
[[ -s fresh.png ]] || fail "no snapshot written"

snap - >stdout.png || fail "the snapshot to standard output ended $?"
cmp -s fresh.png stdout.png || fail "the snapshot on standard output differs from the file"

echo "old contents" >old.png
snap old.png >/dev/null || fail "the snapshot over a file ended $?"
cmp -s fresh.png old.png || fail "the file in place was not replaced by the snapshot"

mkdir sub
snap 'sub\inner.png' >/dev/null || fail "the snapshot into sub\\ ended $?"
cmp -s fresh.png sub/inner.png || fail "the snapshot into sub\\ differs"

if snap 'missing\shot.png' >/dev/null; then fail "a snapshot into a missing folder succeeded"; fi
grep -q 'cannot write the snapshot missing\\shot.png: no directory missing' wine.log ||
  fail "the missing folder was not named: $(tail -n 3 wine.log)"

leftovers=$(find . -name '.*.kiv-*')
[[ -z $leftovers ]] || fail "files left beside the targets: $leftovers"
exit "$failed"
