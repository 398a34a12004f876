# Shared by the script tests that run KIV.EXE in DOSBox: skips the test
# (exit 77) without DOSBox, ImageMagick's compare or a 16-bit build, and
# gives it a work directory $work removed at exit.
exe="${KIV_BUILD_DIR:?}/dos/KIV.EXE"
for tool in dosbox compare; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
[[ -f "$exe" ]] || { echo "no KIV.EXE (no 16-bit compiler): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
