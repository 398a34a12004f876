# Shared by the script tests that run kiv inside a tmux server of their own.
# Sourcing it checks for tmux (skipping the test without it), makes the work
# directory $work, starts nothing yet, and removes both at exit unless
# KIV_KEEP_TEST_FILES asks to keep the files.
#   tmx ARGS...          tmux on the test's own server
#   pane                 the pane "kiv" as text
#   wait_for SECONDS CMD run CMD every 0.1 s until it succeeds or time is up
#   fail TEXT            report, show the pane (and $fail_extra), exit 1
#   make_486_with_drive_d   $profile: the shipped 486 with a drive D added
export LC_ALL=C.UTF-8
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }
kiv=${KIV_BINARY:?KIV_BINARY names the kiv binary}
source_dir=${KIV_SOURCE_DIR:?KIV_SOURCE_DIR names the source tree}

work=$(mktemp -d)
# A server of our own, its socket in the work directory so nothing is left.
tmx() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1
  [[ -n ${KIV_KEEP_TEST_FILES:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

pane() { tmx capture-pane -p -t kiv; }
fail() {
  echo "FAIL: $*"
  [[ -n ${fail_extra:-} ]] && eval "$fail_extra"
  echo "--- screen"
  pane 2>/dev/null | head -60
  exit 1
}

wait_for() {
  local limit=$(($1 * 10))
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The shipped 486 with a second hard disk D to page to, as $profile.
make_486_with_drive_d() {
  [[ -f $source_dir/machines/486dx.toml ]] || { echo "no machine profile 486dx.toml"; exit 77; }
  profile="$work/486dx-with-d.toml"
  cp "$source_dir/machines/486dx.toml" "$profile"
  cat >>"$profile" <<'PROFILE'

[drives.D]
sectors_per_cluster = 8
bytes_per_sector = 512
total_clusters = 30000
avail_clusters = 20000
PROFILE
}
