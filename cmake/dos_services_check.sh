#!/usr/bin/env bash
# Every service of the table (src/platform/pc_services.h) has its DOS answer
# among KIV.EXE's objects: a row without one stops the build, naming it.
# Usage: dos_services_check.sh TABLE OBJECT...
set -euo pipefail
table=$1
shift
defined=$(nm -C --defined-only "$@" 2>/dev/null | awk '$2 ~ /^[TW]$/ {$1 = $2 = ""; print}')
missing=0
for call in $(grep -E '^\s+X\(' "$table" | sed -E 's/^\s+X\(\s*\w+,\s*(\w+),.*/\1/'); do
  if ! grep -q "^ *pc::$call(" <<<"$defined"; then
    echo "KIV.EXE: no DOS answer for pc::$call (src/platform/dos)" >&2
    missing=1
  fi
done
exit "$missing"
