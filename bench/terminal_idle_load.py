#!/usr/bin/env python3
"""What KIV costs the machine while a terminal shows its still drive screen,
and how soon a key typed into it brings the next picture.

kiv runs on a pseudo-terminal of COLUMNSxROWS (160x50 by default) with
TERM=xterm-256color, everything it writes read and counted here. After the
screen has settled, over SECONDS: the share of one core (utime + stime from
/proc/PID/stat), wake-ups (voluntary and involuntary context switches from
/proc/PID/status) and the bytes written a second. Then keys: a 'c' (which
shows drive C again) typed at random moments, each timed from the moment it
is written to the first byte of picture that follows it.

  bench/terminal_idle_load.py [--kiv BINARY] [--machine PROFILE]
                              [--size 160x50] [--seconds 20] [--keys 15]
"""

import argparse
import fcntl
import os
import pty
import random
import select
import signal
import statistics
import struct
import sys
import termios
import time


def sample(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    seconds = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    switches = 0
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
            switches += int(line.split()[1])
    return seconds, switches


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--kiv", default=os.path.join(here, "..", "build", "kiv"))
    parser.add_argument("--machine", default="")
    parser.add_argument("--size", default="160x50")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--keys", type=int, default=15)
    args = parser.parse_args()
    columns, rows = (int(n) for n in args.size.split("x"))

    command = [args.kiv, "--display", "terminal"]
    if args.machine:
        command += ["--machine", args.machine]
    pid, master = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
        for name in ("TMUX", "COLORTERM", "NO_COLOR", "DISPLAY", "WAYLAND_DISPLAY"):
            os.environ.pop(name, None)
        os.execv(command[0], command)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    written = 0

    def read_for(seconds):
        """Read what kiv writes for `seconds`; the time of the first byte."""
        nonlocal written
        first = None
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(master, 65536)
            except OSError:
                sys.exit("kiv ended early")
            if first is None:
                first = time.monotonic()
            written += len(data)
        return first

    try:
        read_for(3)  # the first picture and the settling
        cpu0, switches0 = sample(pid)
        bytes0 = written
        read_for(args.seconds)
        cpu1, switches1 = sample(pid)
        print(f"{columns}x{rows}, still drive screen over {args.seconds:g} s: "
              f"{100 * (cpu1 - cpu0) / args.seconds:.2f} % of a core, "
              f"{(switches1 - switches0) / args.seconds:.1f} wake-ups a second, "
              f"{(written - bytes0) / args.seconds:.0f} bytes a second")

        delays = []
        for _ in range(args.keys):
            read_for(0.7 + random.random() * 0.6)
            typed = time.monotonic()
            os.write(master, b"c")
            shown = read_for(0.8)
            if shown is not None:
                delays.append((shown - typed) * 1000)
        if delays:
            print(f"keys: {len(delays)} of {args.keys} brought a picture; from the key to its "
                  f"first byte: median {statistics.median(delays):.1f} ms, "
                  f"longest {max(delays):.1f} ms")
    finally:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)


if __name__ == "__main__":
    main()
