#!/usr/bin/env python3
"""Bytes the terminal display sends, per way of drawing, as over an SSH link.

kiv runs on a simulated 486 in real time inside a pseudo-terminal of
160x50 cells of 10x20 pixels (told through the window size, so the picture
is scaled to the cell grid), as each kind of terminal: block symbols in 256
colours and in true colour, sixels (a terminal that lists them in its answer
to the device-attributes query, as xterm -ti vt340 does; and mlterm, known
by its name), kitty's images.
The script answers the terminal queries as that terminal would and counts
what kiv writes: the first frame (the first burst of output), the still
drive screen after it (bytes a second, and a change's bytes on average: the
clock's seconds), then the screen savers (an arrow key starts them).

  bench/terminal_link.py [--kiv BINARY] [--still S] [--savers S] [--modes m,...]
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lib"))
from terminal_pty import KivInTerminal  # noqa: E402

COLUMNS, ROWS, CELL_W, CELL_H = 160, 50, 10, 20
MODES = {
    # name: TERM, COLORTERM, answer to ESC [ c
    "symbols-256": ("xterm-256color", None, b"\033[?64;1;2;6;22c"),
    "symbols-true": ("xterm-256color", "truecolor", b"\033[?64;1;2;6;22c"),
    # xterm -ti vt340: sixels by its answer alone, within 1000x1000 pixels
    "sixels": ("xterm", None, b"\033[?63;1;2;4;6;9;15;16;22;29c"),
    # mlterm, known by its name: the picture as large as the cells allow
    "sixels-mlterm": ("mlterm", None, b"\033[?63;1;2;3;4;7;29c"),
    "kitty": ("xterm-kitty", "truecolor", b"\033[?62;c"),
}
GAP = 0.03  # quiet seconds that end a burst of output


def bytes_between(log, start, end):
    return sum(n for t, n in log if start <= t < end)


def bursts(log, start, end):
    """Bursts of output (frames) between the two times."""
    count, last = 0, None
    for t, _ in log:
        if start <= t < end:
            if last is None or t - last > GAP:
                count += 1
            last = t
    return count


def first_burst(log, start):
    """Bytes of the first burst after the queries' answer."""
    total, last = 0, None
    for t, n in log:
        if t < start:
            continue
        if last is not None and t - last > GAP and total > 1000:
            break
        total += n
        last = t
    return total


def measure(kiv, profile, mode, still_s, savers_s):
    term, colorterm, attributes = MODES[mode]
    session = KivInTerminal(kiv, profile, term, attributes, COLUMNS, ROWS, CELL_W, CELL_H,
                            colorterm)
    start = time.monotonic()
    session.pump(3)
    first = first_burst(session.log, start)
    a = time.monotonic()
    session.pump(still_s)
    b = time.monotonic()
    still_bytes = bytes_between(session.log, a, b)
    still = still_bytes / (b - a)
    per_change = still_bytes / max(bursts(session.log, a, b), 1)
    session.press(b"\033[B")
    session.pump(2)
    a = time.monotonic()
    session.pump(savers_s)
    b = time.monotonic()
    savers = bytes_between(session.log, a, b) / (b - a)
    largest = max((n for _, n in session.log), default=0)
    session.finish()
    print(f"{mode:13} first frame {first / 1000:6.1f} KB   still {still:5.0f} B/s "
          f"({per_change:4.0f} B a change)   savers {savers / 1000:5.1f} KB/s   "
          f"largest read {largest / 1000:5.1f} KB", flush=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    parser = argparse.ArgumentParser()
    parser.add_argument("--kiv", default=os.path.join(root, "build", "kiv"))
    parser.add_argument("--still", type=float, default=20)
    parser.add_argument("--savers", type=float, default=20)
    parser.add_argument("--modes", default=",".join(MODES))
    args = parser.parse_args()
    profile = os.path.join(root, "machines", "486dx.toml")
    for mode in args.modes.split(","):
        measure(os.path.abspath(args.kiv), profile, mode, args.still, args.savers)


if __name__ == "__main__":
    main()
