#!/usr/bin/env bash
# Output that cannot be written is never lost in silence: standard output on
# a full disk, a snapshot cut short by a file size limit (the earlier file
# stays as it was, nothing half-written is left), a snapshot into a missing
# directory, a trace that fails under --until. Each ends with one line on
# standard error and the exit code the man page gives. A snapshot of "-"
# goes to standard output.
set -u
kiv=${KIV_BINARY:?KIV_BINARY names the kiv binary}
[[ -w /dev/full ]] || { echo "skipped: no /dev/full"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
printf '[drives.C]\navail_clusters = 5000\n' >"$work/pc.toml"
pc=(--machine "$work/pc.toml")

# Run kiv with the arguments after NAME; its exit code in `code`, its
# standard error in $work/err.txt.
run() {
  local name=$1
  shift
  code=0
  "$@" 2>"$work/err.txt" || code=$?
  if [[ $(wc -l <"$work/err.txt") != 1 && $code != 0 ]]; then
    fail "$name: not one line on standard error: $(cat "$work/err.txt")"
  fi
}

# ---- standard output on a full disk: exit code 1 and the reason ----------------
for args in "--help" "--version" "--drives" "--drives --json" "${pc[*]} --drives"; do
  # shellcheck disable=SC2086  # the words of one case
  run "$args" "$kiv" $args >/dev/full
  [[ $code == 1 ]] || fail "$args to /dev/full: exit code $code"
  grep -qx 'kiv: cannot write to standard output: No space left on device' "$work/err.txt" ||
    fail "$args to /dev/full: $(cat "$work/err.txt")"
done

# ---- a trace lost under --until: 1, not 124 ------------------------------------
run "trace" "$kiv" "${pc[@]}" --headless --until 500 --trace /dev/full
[[ $code == 1 ]] || fail "trace on a full disk under --until: exit code $code"
grep -q '^kiv: cannot write the trace /dev/full: No space left on device$' "$work/err.txt" ||
  fail "trace on a full disk: $(cat "$work/err.txt")"

# ---- snapshots ------------------------------------------------------------------
run "snapshot -" "$kiv" "${pc[@]}" --snapshot - >"$work/stdout.png"
[[ $code == 0 ]] || fail "--snapshot -: exit code $code"
[[ $(head -c 4 "$work/stdout.png" | od -An -c | tr -d ' ') == '211PNG' ]] ||
  fail "--snapshot - wrote no PNG to standard output"
[[ ! -e ./- && ! -e $work/- ]] || fail "--snapshot - wrote a file named -"

run "missing directory" "$kiv" "${pc[@]}" --snapshot "$work/no/such/shot.png"
[[ $code == 2 ]] || fail "snapshot into a missing directory: exit code $code"
grep -qx "kiv: cannot write the snapshot $work/no/such/shot.png: no directory $work/no/such" \
  "$work/err.txt" || fail "snapshot into a missing directory: $(cat "$work/err.txt")"

# The earlier snapshot stays whole when the new one cannot be written.
mkdir "$work/shots"
echo "the earlier picture" >"$work/shots/shot.png"
run "file size limit" bash -c 'ulimit -f 2; trap "" XFSZ; exec "$@"' sh \
  "$kiv" "${pc[@]}" --snapshot "$work/shots/shot.png"
[[ $code == 1 ]] || fail "snapshot over the file size limit: exit code $code"
grep -q "^kiv: cannot write the snapshot $work/shots/shot.png: File too large$" "$work/err.txt" ||
  fail "snapshot over the file size limit: $(cat "$work/err.txt")"
[[ $(cat "$work/shots/shot.png") == "the earlier picture" ]] ||
  fail "the failed snapshot destroyed the earlier file"
[[ $(ls -A "$work/shots") == shot.png ]] || fail "left behind: $(ls -A "$work/shots")"

# A snapshot that can be written replaces the earlier file, keeping its mode.
chmod 640 "$work/shots/shot.png"
run "replace" "$kiv" "${pc[@]}" --snapshot "$work/shots/shot.png"
[[ $code == 0 ]] || fail "snapshot over an earlier file: exit code $code"
[[ $(head -c 4 "$work/shots/shot.png" | od -An -c | tr -d ' ') == '211PNG' ]] ||
  fail "the earlier file was not replaced"
[[ $(stat -c %a "$work/shots/shot.png") == 640 ]] || fail "the replaced file lost its mode"
[[ $(ls -A "$work/shots") == shot.png ]] || fail "left behind: $(ls -A "$work/shots")"

# Through a link, the file it names is replaced and the link stays.
ln -s shot.png "$work/shots/link.png"
run "link" "$kiv" "${pc[@]}" --snapshot "$work/shots/link.png"
[[ $code == 0 && -L $work/shots/link.png ]] || fail "snapshot through a link: exit code $code"
[[ $(ls -A "$work/shots" | xargs) == "link.png shot.png" ]] ||
  fail "snapshot through a link left: $(ls -A "$work/shots" | xargs)"

exit $status
