#!/usr/bin/env python3
"""Bytes the terminal display sends, per way of drawing, as over an SSH link.

kiv runs on a simulated 486 in real time inside a pseudo-terminal of
160x50 cells of 10x20 pixels (told through the window size, so the picture
is scaled to the cell grid), as each kind of terminal: block symbols in 256
colours and in true colour, sixels (a terminal that lists them in its answer
to the device-attributes query, as xterm -ti vt340 does), kitty's images.
The script answers the terminal queries as that terminal would and counts
what kiv writes: the first frame (the first burst of output), the still
drive screen after it, then the screen savers (an arrow key starts them).

  bench/terminal_link.py [--kiv BINARY] [--still S] [--savers S] [--modes m,...]
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import time

COLUMNS, ROWS, CELL_W, CELL_H = 160, 50, 10, 20
MODES = {
    # name: TERM, COLORTERM, answer to ESC [ c
    "symbols-256": ("xterm-256color", None, b"\033[?64;1;2;6;22c"),
    "symbols-true": ("xterm-256color", "truecolor", b"\033[?64;1;2;6;22c"),
    "sixels": ("xterm", None, b"\033[?63;1;2;4;6;9;15;16;22;29c"),
    "kitty": ("xterm-kitty", "truecolor", b"\033[?62;c"),
}
GAP = 0.03  # quiet seconds that end a burst of output


class Session:
    def __init__(self, kiv, profile, mode):
        term, colorterm, self.attributes = MODES[mode]
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", ROWS, COLUMNS, COLUMNS * CELL_W, ROWS * CELL_H))
        env = {k: v for k, v in os.environ.items()
               if k not in ("TMUX", "COLORTERM", "DISPLAY", "WAYLAND_DISPLAY", "KITTY_WINDOW_ID",
                            "TERM_PROGRAM")}
        env.update(TERM=term, LANG="C.UTF-8")
        if colorterm:
            env["COLORTERM"] = colorterm
        self.process = subprocess.Popen(
            [kiv, "--machine", profile, "--display", "terminal"], stdin=slave, stdout=slave,
            stderr=subprocess.DEVNULL, env=env, start_new_session=True)
        os.close(slave)
        self.log = []  # (time, bytes)
        self.pending = b""

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not data:
                return
            self.log.append((time.monotonic(), len(data)))
            self.answer(data)

    def answer(self, data):
        # Queries may be split over reads: keep a short tail.
        seen = self.pending + data
        if b"\033[c" in seen:
            os.write(self.master, self.attributes)
        if b"\033[16t" in seen:
            os.write(self.master, b"\033[6;%d;%dt" % (CELL_H, CELL_W))
        self.pending = seen[-8:].replace(b"\033[c", b"").replace(b"\033[16t", b"")

    def bytes_between(self, start, end):
        return sum(n for t, n in self.log if start <= t < end)

    def first_burst(self, start):
        """Bytes of the first burst after the queries' answer."""
        total, last = 0, None
        for t, n in self.log:
            if t < start:
                continue
            if last is not None and t - last > GAP and total > 1000:
                break
            total += n
            last = t
        return total

    def close(self):
        os.write(self.master, b"\033")
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        os.close(self.master)


def measure(kiv, profile, mode, still_s, savers_s):
    session = Session(kiv, profile, mode)
    start = time.monotonic()
    session.pump(3)
    first = session.first_burst(start)
    a = time.monotonic()
    session.pump(still_s)
    b = time.monotonic()
    still = session.bytes_between(a, b) / (b - a)
    os.write(session.master, b"\033[B")
    session.pump(2)
    a = time.monotonic()
    session.pump(savers_s)
    b = time.monotonic()
    savers = session.bytes_between(a, b) / (b - a)
    largest = max((n for _, n in session.log), default=0)
    session.close()
    print(f"{mode:13} first frame {first / 1000:6.1f} KB   still {still:7.0f} B/s   "
          f"savers {savers / 1000:6.1f} KB/s   largest read {largest / 1000:5.1f} KB", flush=True)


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
