#!/usr/bin/env python3
"""Start-up cost of `kiv --snapshot` on this host, beside a disk-usage tool.

Runs the two in turn (so both see the same load), takes the median wall
time of each and prints their ratio. The tool compared with is `duf` when
it is installed, `df -h` otherwise. Also counts the shared libraries the
snapshot run maps.

  bench/startup.py [--runs N] [--kiv BINARY]
"""
import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import tempfile
import time


def wall_ms(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000


def mapped_libraries(command):
    """Shared objects the dynamic loader opens for the command."""
    env = dict(os.environ, LD_DEBUG="libs")
    run = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=False)
    names = set()
    for line in run.stderr.splitlines():
        if "calling init:" in line:
            names.add(os.path.basename(line.split("calling init:")[1].strip()))
    return sorted(names)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--kiv", default=os.path.join(here, "..", "build", "kiv"))
    parser.add_argument("--drives", action="store_true", help="time kiv --drives")
    parser.add_argument("--other", help="the command to compare with")
    args = parser.parse_args()

    other = ["duf"] if shutil.which("duf") else ["df", "-h"]
    if args.other:
        other = shlex.split(args.other)
    with tempfile.TemporaryDirectory() as folder:
        kiv = [args.kiv, "--snapshot", os.path.join(folder, "screen.png")]
        if args.drives:
            kiv = [args.kiv, "--drives"]
        kiv_ms, other_ms = [], []
        for _ in range(args.runs):
            kiv_ms.append(wall_ms(kiv))
            other_ms.append(wall_ms(other))
        libraries = mapped_libraries(kiv)

    kiv_median = statistics.median(kiv_ms)
    other_median = statistics.median(other_ms)
    print(f"runs: {args.runs} of each, in turn")
    print(f"{'kiv ' + kiv[1]:15} median {kiv_median:7.2f} ms  (min {min(kiv_ms):.2f})")
    print(f"{' '.join(other):15} median {other_median:7.2f} ms  (min {min(other_ms):.2f})")
    print(f"ratio of medians: {kiv_median / other_median:.2f}x")
    print(f"libraries the kiv run loads: {len(libraries)}")
    print("  " + " ".join(libraries))
    display = [name for name in libraries if name.startswith(("libSDL", "libX", "libwayland", "libchafa"))]
    print(f"display libraries among them: {' '.join(display) if display else 'none'}")


if __name__ == "__main__":
    main()
