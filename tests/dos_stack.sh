#!/usr/bin/env bash
# KIV.EXE runs with a stack of a few kilobytes inside its 64 KB data
# segment: no function of it may take a stack frame of 2 KB or more, and
# none may size its frame at run time. The compiler notes each frame when
# it builds the DOS objects.
set -euo pipefail
objects="${KIV_BUILD_DIR:?}/CMakeFiles/kiv_dos_objects.dir"
if [[ ! -d "$objects" ]]; then
  echo "no DOS build here (no 16-bit compiler): skipped"
  exit 77
fi
mapfile -t notes < <(find "$objects" -name '*.su')
if ((${#notes[@]} == 0)); then
  echo "no stack notes in $objects" >&2
  exit 1
fi
# Lines: "file:line:column:function<TAB>bytes<TAB>kind".
too_large=$(cat "${notes[@]}" | awk -F'\t' '$2 >= 2048 || $3 ~ /dynamic$/')
if [[ -n "$too_large" ]]; then
  echo "stack frames too large for the DOS build:"
  echo "$too_large" | sed 's/^/  /'
  exit 1
fi
largest=$(cat "${notes[@]}" | sort -t$'\t' -k2 -n | tail -1)
echo "largest stack frame: $largest"
