#!/usr/bin/env bash
# KIV.EXE's first drive screen in DOSBox equals the simulated PC's, pixel for
# pixel, on VGA and on EGA: the DOS run notes its services' answers and its
# screen, the answers become a machine profile, and the simulated PC draws
# with it. Escape ends both runs at the same moment; the exit code is 0.
set -euo pipefail
exe="${KIV_BUILD_DIR:?}/dos/KIV.EXE"
for tool in dosbox compare; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
[[ -f "$exe" ]] || { echo "no KIV.EXE (no 16-bit compiler): skipped"; exit 77; }
helper="${KIV_SOURCE_DIR:?}/tests/dos_pc.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

keys="100:011B"  # Escape after 100 ms of the first screen's polling
failed=0
for adapter in vga ega; do
  dir="$work/$adapter"
  mkdir -p "$dir"
  python3 "$helper" run "$exe" "$dir" "$adapter" "$keys"
  if [[ ! -f "$dir/c/PLANES.BIN" || ! -f "$dir/c/ANSWERS.TXT" ]]; then
    echo "$adapter: KIV.EXE left no screen or answers; DOSBox said:"
    tail -20 "$dir/dosbox.log"
    failed=1
    continue
  fi
  python3 "$helper" png "$dir" "$dir/dos.png"
  python3 "$helper" profile "$dir" "$keys" 99 sim.png >"$dir/machine.toml"
  (cd "$dir" && "${KIV_BINARY:?}" --machine machine.toml --headless)
  differing=$(compare -metric AE "$dir/dos.png" "$dir/sim.png" null: 2>&1 || true)
  code=$(tr -d '\r\n ' <"$dir/c/RC.TXT")
  echo "$adapter: $differing differing pixels, exit code $code"
  if [[ "$differing" != "0" || "$code" != "0" ]]; then
    sed 's/^/  /' "$dir/machine.toml"
    failed=1
  fi
done
exit "$failed"
