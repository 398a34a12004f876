#!/usr/bin/env bash
# `kiv --drives` beside `df -h` with N filesystems (default 9): N - 1 small
# ext2 images are loop-mounted beside the root in a private mount namespace,
# so that nothing stays mounted, and bench/startup.py times the two in turn.
# Needs root (unshare, mount) and mkfs.ext2.
#
#   bench/drive_list.sh [N] [startup.py options, e.g. --runs 60 --kiv build/kiv]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-9}
shift || true
if [[ ${KIV_BENCH_INSIDE:-} != 1 ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  KIV_BENCH_INSIDE=1 KIV_BENCH_DIR=$work unshare -m --propagation private \
    "$0" "$count" "$@"
  exit
fi
for ((i = 1; i < count; i++)); do
  truncate -s 2M "$KIV_BENCH_DIR/disk$i.img"
  mkfs.ext2 -q -F "$KIV_BENCH_DIR/disk$i.img"
  mkdir -p "$KIV_BENCH_DIR/disk$i"
  mount -o loop "$KIV_BENCH_DIR/disk$i.img" "$KIV_BENCH_DIR/disk$i"
done
"$here/startup.py" --drives --other "df -h" "$@"
