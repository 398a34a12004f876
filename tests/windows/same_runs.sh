#!/usr/bin/env bash
# kiv.exe under Wine runs every shipped machine profile exactly as the Linux
# build does: the first-screen snapshot and the trace of a scripted run
# (drive paging, the help screen, a screen saver, Esc) equal byte for byte.
set -euo pipefail
work=$(mktemp -d "${KIV_TEST_TMPDIR:?}/windows.XXXXXX")
trap '[[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"' EXIT
source "$(dirname "$0")/wine_env.sh"
KIV=${KIV_BINARY:?}
SRC=${KIV_SOURCE_DIR:?}

# A letter pages the drive, F1 shows help, Esc leaves it, a long wait
# brings a saver, and Esc ends the run.
cat >"$work/keys.toml" <<'KEYS'
[[input]]
at = 1500
key = "d"
[[input]]
at = 3000
code = 0x3B00
[[input]]
at = 5000
code = 0x011B
[[input]]
at = 70000
code = 0x011B
KEYS

cd "$work"
failed=0
for profile in "$SRC"/machines/*.toml; do
  name=$(basename "$profile" .toml)
  cp "$profile" "$name.toml"
  for home in linux windows; do
    run=("$KIV")
    [[ $home == windows ]] && run=(wine_kiv)
    "${run[@]}" --machine "$name.toml" --headless --snapshot "$name.$home.png" </dev/null \
      >"$name.$home.snapshot.out" || echo "$name: the $home snapshot run ended $?" >>problems
    "${run[@]}" --machine "$name.toml" --headless --input keys.toml --trace "$name.$home.trace" \
      </dev/null >"$name.$home.trace.out" || true
  done
  for kind in png trace; do
    if ! cmp -s "$name.linux.$kind" "$name.windows.$kind"; then
      echo "FAIL: $name: the $kind differs between Linux and Windows"
      [[ $kind == trace ]] && diff "$name.linux.trace" "$name.windows.trace" | head -n 10
      failed=1
    fi
  done
  [[ -s $name.linux.png && -s $name.linux.trace ]] || { echo "FAIL: $name: nothing written"; failed=1; }
done
[[ -f problems ]] && { cat problems; failed=1; }
exit "$failed"
