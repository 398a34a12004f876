#!/usr/bin/env bash
# The libraries depend one way: the program (kiv_core) on the platform
# (kiv_platform), the platform on the drawing library (kiv_drawing), and
# the drawing library on nothing of ours. A library may not need a symbol
# that only a library above it defines, and no source may include a header
# of a layer above its own.
set -euo pipefail
src="${KIV_SOURCE_DIR:?}/src"
core="${KIV_CORE_LIB:?}"
platform="${KIV_PLATFORM_LIB:?}"
drawing="${KIV_DRAWING_LIB:?}"
failed=0

defined() { nm --defined-only --format=posix "$1" 2>/dev/null | awk '$2 ~ /[TDBRVW]/ {print $1}' | sort -u; }
needed() { nm -u --format=posix "$1" 2>/dev/null | awk '{print $1}' | sort -u; }

# needs_nothing_from LIB ABOVE...: LIB's undefined symbols are defined by none of ABOVE.
needs_nothing_from() {
  local lib=$1; shift
  local above
  for above in "$@"; do
    local wrong
    wrong=$(comm -12 <(needed "$lib") <(defined "$above"))
    if [[ -n "$wrong" ]]; then
      echo "$(basename "$lib") needs symbols of $(basename "$above"):"
      echo "$wrong" | head -20 | c++filt | sed 's/^/  /'
      failed=1
    fi
  done
}
needs_nothing_from "$drawing" "$platform" "$core"
needs_nothing_from "$platform" "$core"

# includes_nothing_from DIR PREFIX...: no file under DIR includes "PREFIX/...".
includes_nothing_from() {
  local dir=$1; shift
  local prefix
  for prefix in "$@"; do
    local wrong
    wrong=$(grep -rn "#include \"$prefix/" "$src/$dir" || true)
    if [[ -n "$wrong" ]]; then
      echo "src/$dir includes headers of src/$prefix:"
      echo "${wrong//$src\//src/}" | sed 's/^/  /'
      failed=1
    fi
  done
}
includes_nothing_from drawing platform common control drive probe screen saver harness
includes_nothing_from platform common control drive probe screen saver harness
includes_nothing_from common control drive probe screen saver harness
for subsystem in control drive probe screen saver; do
  includes_nothing_from "$subsystem" harness
done

# The platform and the drawing library know nothing of the program: no code
# line of theirs names a type or record the program's own headers declare
# (run_state, the_run, drive_figures, screen_geom, ...) or the program's
# namespace, even without including its headers.
program_headers=("$src"/{common,control,drive,probe,screen,saver}/*.h)
program_names=$({
  grep -hoE '^(struct|class) [A-Za-z_][A-Za-z0-9_]*' "${program_headers[@]}" | awk '{print $2}'
  grep -hoE '^extern [A-Za-z_:]+ [A-Za-z_][A-Za-z0-9_]*' "${program_headers[@]}" | awk '{print $3}'
} | sort -u)
names_pattern="\\bkiv::|\\b($(paste -sd '|' <<<"$program_names"))\\b"
for dir in platform drawing; do
  wrong=$(grep -rnE "$names_pattern" "$src/$dir" | grep -vE '^[^:]+:[0-9]+:\s*//' || true)
  if [[ -n "$wrong" ]]; then
    echo "src/$dir names the program's own types or state:"
    echo "${wrong//$src\//src/}" | sed 's/^/  /'
    failed=1
  fi
done
# Nor where the program's screens put things: the screen's halves, from
# which the drive screen places its texts.
wrong=$(grep -rnwE "midx|midy" "$src/platform" "$src/drawing" || true)
if [[ -n "$wrong" ]]; then
  echo "the platform places things as the program's screens do:"
  echo "${wrong//$src\//src/}" | sed 's/^/  /'
  failed=1
fi

((failed == 0)) && echo "layers depend one way"
exit "$failed"
