#!/usr/bin/env bash
# The image a terminal gets, decided by what the terminal answers: kiv runs
# on a simulated PC in a pseudo-terminal of 80x24 cells of 6x13 pixels, as
# plain "xterm" (whose description lists no images). Answering the device
# attributes query with sixels (4, as xterm -ti vt340 does) brings a sixel
# image of the picture's size in pixels; an answer without them brings
# block symbols; "xterm-kitty" brings PNGs in kitty's graphics protocol, and
# deletes them when the terminal is given back. Esc ends each run with exit
# code 0.
set -u
kiv=${KIV_BINARY:?KIV_BINARY names the kiv binary}
source_dir=${KIV_SOURCE_DIR:?KIV_SOURCE_DIR names the source tree}
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

exec python3 - "$kiv" "$source_dir/machines/486dx.toml" "$source_dir/tests/lib" <<'PYTHON'
import sys

kiv, profile, lib = sys.argv[1:4]
sys.path.insert(0, lib)
from terminal_pty import KivInTerminal

COLUMNS, ROWS, CELL_W, CELL_H = 80, 24, 6, 13
failures = []


def run(term, attributes):
    """kiv's output until the picture is out and Esc has ended it."""
    session = KivInTerminal(kiv, profile, term, attributes, COLUMNS, ROWS, CELL_W, CELL_H)
    session.pump(60, quiet=1.5)
    code, errors = session.finish()
    return bytes(session.output), code, errors


def check(name, condition):
    if not condition:
        failures.append(name)
        print("FAIL:", name)


sixel_attributes = b"\033[?63;1;2;3;4;6;9;15;16;22;29c"
plain_attributes = b"\033[?64;1;2;6;9;15;16;17;18;21;22;28c"

out, code, errors = run("xterm", sixel_attributes)
check(f"sixels: exit code {code} {errors}", code == 0)
start = out.find(b"\033P9;1q\"1;1;")
check("sixels: a sixel image", start >= 0)
if start >= 0:
    size = out[start + 11:out.find(b"#", start)].split(b";")
    width, height = int(size[0]), int(size[1])
    check(f"sixels: {width}x{height} fills whole cells", width % CELL_W == 0 and height % CELL_H == 0)
    check(f"sixels: {width}x{height} fits the terminal above its bottom row",
          width <= COLUMNS * CELL_W and height <= (ROWS - 1) * CELL_H and width > 300)

out, code, errors = run("xterm", plain_attributes)
check(f"symbols: exit code {code} {errors}", code == 0)
check("symbols: no sixels", b"\033P" not in out)
check("symbols: block symbols", "▀".encode() in out or "▄".encode() in out)

out, code, errors = run("xterm-kitty", b"\033[?62;c")
check(f"kitty: exit code {code} {errors}", code == 0)
check("kitty: a PNG image", b"\033_Ga=T,f=100,q=2," in out)
check("kitty: no raw pixels", b"f=32" not in out)
check("kitty: the images deleted at the end", out.rfind(b"\033_Ga=d,d=A") > out.rfind(b"f=100"))

sys.exit(1 if failures else 0)
PYTHON
