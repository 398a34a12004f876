#!/usr/bin/env bash
# Build the fuzz targets with clang and run each for SECONDS (default 10)
# from its committed seed corpus; the inputs found on the way go to a
# scratch corpus, not into the repository. Ends non-zero on the first crash,
# leak or undefined behaviour, with the input that caused it kept in the
# build folder. Skips (exit 77) where clang or libFuzzer is missing.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-10}
shift || true
build=${KIV_FUZZ_BUILD:-$root/build-fuzz}

command -v clang++ >/dev/null 2>&1 || { echo "no clang++: fuzz targets skipped"; exit 77; }
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null ||
  { echo "clang has no libFuzzer here: fuzz targets skipped"; exit 77; }

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 >/dev/null

targets=("$@")
((${#targets[@]})) || targets=(kiv_cfg command_line profile input_script terminal_input mount_table)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  log="$build/$target.log"
  if ! (cd "$build" && ./fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=10 -rss_limit_mb=2048 "$scratch/$target" "$here/corpus/$target") >"$log" 2>&1; then
    echo "FAIL: $target (see $log)"
    grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5
    exit 1
  fi
  runs=$(grep -oE "stat::number_of_executed_units: *[0-9]+" "$log" | grep -oE "[0-9]+$")
  echo "$target: $runs runs in ${seconds} s, no failure"
done
