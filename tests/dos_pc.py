#!/usr/bin/env python3
"""KIV.EXE in DOSBox, headless, against the simulated PC.

  dos_pc.py run EXE DIR ADAPTER KEYS [ARG]  run KIV.EXE [ARG] in DOSBox in DIR (vga
                                         or ega) with KEYS ("ms:code,...") typed;
                                         drive C is DIR/c, drive D DIR/d
  dos_pc.py profile DIR KEYS SNAP_MS PNG  the machine profile that answers as
                                         the DOS run's services did, with the
                                         keys and a snapshot at SNAP_MS
  dos_pc.py conform EXE DIR               the conformance run (EXE: KIVCONF.EXE):
                                         every line of its CONFORM.TXT must pass
                                         or be skipped on purpose
  dos_pc.py calls EXE DIR CYCLES KEYS     a timed run (VGA) that also times each kind
                                         of graphics call (KIVCALLTIMES): per
                                         stretch between clock marks (key code 0),
                                         the calls' count and ms by kind
  dos_pc.py frames EXE KIV DIR CYCLES KEYS START_MS END_MS
                                         a timed run (VGA) that times every frame
                                         (KIVFRAMES): the time busy between two
                                         waits against the simulated PC's
                                         drawing charge for the same calls, frame
                                         by frame, from START_MS to END_MS of
                                         waiting, by the kind of call drawn
  dos_pc.py png DIR PNG                   the screen the DOS run left, as PNG
  dos_pc.py check EXE KIV DIR ADAPTER KEYS [ARG [soft]]
                                          all of these, and the simulated PC
                                          (the kiv binary KIV) with the same
                                          keys: its screen just before it left
                                          graphics mode must equal the DOS
                                          run's, the exit code must be 0 and
                                          drive C current again; "soft": the
                                          arithmetic of a PC without a
                                          coprocessor (KIVNOFPU)

A test run of KIV.EXE (KIVTEST set) leaves ANSWERS.TXT, its services'
answers, and PLANES.BIN, the screen's four planes, when it leaves graphics
mode; RUN.BAT leaves its exit code in RC.TXT and the current drive in
CWD.TXT.
"""
import datetime
import os
import shutil
import struct
import subprocess
import sys
import zlib

# The simulated PC's drawing charge in the charged runs: per graphics call
# and per pixel written.
CALL_US = 60
PIXEL_NS = 40

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def run(exe, directory, adapter, keys, argument="", arithmetic="x87", cycles="fixed 200000",
        timed=False, call_times=False, frames=False, program="KIV.EXE"):
    drive_c = os.path.join(directory, "c")
    drive_d = os.path.join(directory, "d")
    os.makedirs(drive_c, exist_ok=True)
    os.makedirs(drive_d, exist_ok=True)
    shutil.copy(exe, os.path.join(drive_c, program))
    for stale in ("ANSWERS.TXT", "PLANES.BIN", "RC.TXT", "CWD.TXT", "CONFORM.TXT", "FRAMES.TXT"):
        if os.path.exists(os.path.join(drive_c, stale)):
            os.remove(os.path.join(drive_c, stale))
    longest_ms = max([int(entry.split(":")[0]) for entry in keys.split(",") if entry] or [0])
    with open(os.path.join(drive_c, "RUN.BAT"), "w", newline="\r\n") as bat:
        if arithmetic == "soft":
            bat.write("set KIVNOFPU=1\n")
        if timed:
            bat.write("set KIVTIMED=1\n")
        if call_times:
            bat.write("set KIVCALLTIMES=1\n")
        if frames:
            bat.write("set KIVFRAMES=1\n")
        bat.write("@echo off\nset KIVTEST=%s\n%s %s\nif errorlevel 1 goto failed\n"
                  "echo 0 > RC.TXT\ngoto done\n:failed\necho 1 > RC.TXT\n:done\n"
                  "cd > CWD.TXT\n" % (keys, program, argument))
    machine = {"vga": "vgaonly", "ega": "ega"}[adapter]
    conf = os.path.join(directory, "dosbox.conf")
    with open(conf, "w") as out:
        out.write("[sdl]\nfullscreen=false\noutput=surface\n"
                  "[dosbox]\nmachine=%s\nmemsize=16\n"
                  "[cpu]\ncore=dynamic\ncputype=auto\ncycles=%s\n"
                  "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                  "[serial]\nserial1=disabled\nserial2=disabled\n"
                  "[autoexec]\nmount c \"%s\"\nmount d \"%s\"\nc:\ncall RUN.BAT\nexit\n"
                  % (machine, cycles, drive_c, drive_d))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with open(os.path.join(directory, "dosbox.log"), "w") as log:
        # At cycles=fixed 10000 DOSBox keeps about the emulated PC's pace.
        subprocess.run(["dosbox", "-conf", conf, "-exit"], env=env, stdout=log,
                       stderr=subprocess.STDOUT, timeout=120 + longest_ms // 500, check=False)


def answers(directory):
    lines = []
    with open(os.path.join(directory, "c", "ANSWERS.TXT")) as text:
        for line in text:
            words = line.split()
            if words:
                lines.append((words[0], words[1:]))
    return lines


def first(lines, name):
    for key, values in lines:
        if key == name:
            return [int(v) if v.lstrip("-").isdigit() else v for v in values]
    return None


def cpu_section(lines):
    flags16 = [v for k, v in lines if k == "flags16"]
    flags32 = [v for k, v in lines if k == "flags32"]
    out = []
    if int(flags16[0][1]) & 0xF000 == 0xF000:
        out.append('flags = "8086"')
    elif int(flags16[1][1]) & 0xF000 == 0:
        out.append('flags = "286"')
    elif int(flags32[0][0]) != int(flags32[0][1]):
        out.append('flags = "386"')
    elif len(flags32) < 3 or int(flags32[2][0]) != int(flags32[2][1]):
        out.append('flags = "486"')
    else:
        leaf0 = first(lines, "cpuid")
        vendor = b"".join(struct.pack("<I", leaf0[i]) for i in (2, 4, 3)).decode("latin-1")
        out.append('flags = "cpuid"')
        out.append('vendor = "%s"' % vendor)
        out.append("max_leaf = %d" % leaf0[1])
        leaf1 = [v for k, v in lines if k == "cpuid" and int(v[0]) == 1]
        if leaf1:
            out.append("family = %d" % ((int(leaf1[0][1]) >> 8) & 0x0F))
    status = first(lines, "fpu_status")
    control = first(lines, "fpu_control")
    infinity = first(lines, "fpu_infinity")
    if status is None or status[0] & 0xFF or control is None or control[0] & 0x103F != 0x003F:
        out.append('fpu = "none"')
    elif infinity is not None:
        out.append('fpu = "%s"' % ("287" if infinity[0] & 0x4000 else "387"))
    else:
        out.append('fpu = "present"')
    ticks = first(lines, "timer_bsf") or first(lines, "timer_idiv")
    out.append("timer_ticks = %d" % ticks[0])
    return out


def profile(directory, keys, snapshot_ms, png, charged=False):
    lines = answers(directory)
    version = first(lines, "dos_version")
    allocate = first(lines, "allocate")
    footprint = first(lines, "footprint")[0]
    current = first(lines, "current_drive")[0]
    out = ["# The machine KIV.EXE met in DOSBox, as its services answered.", "[cpu]"]
    out += cpu_section(lines)
    # The simulated PC adds its own program size to the largest block; the
    # block is given so that the sum is the DOS run's.
    largest = allocate[2] + (footprint - 158752) // 16
    allocation = {8: "short", 7: "damaged"}.get(allocate[1], "granted") if allocate[0] else "granted"
    out += ["[dos]", 'version = "%d.%d"' % (version[0], version[1]),
            'current_drive = "%s"' % chr(65 + current),
            "program_path = '%s:\\KIV.EXE'" % chr(65 + current),
            'allocation = "%s"' % allocation, "largest_free_paragraphs = %d" % largest]
    equipment = first(lines, "equipment")
    ext = {v[0]: v[1] for k, v in lines if k == "cmos" for v in [list(map(int, v))]}
    out += ["[bios]", "memory_kb = %d" % first(lines, "memory_kb")[0],
            "floppies = %d" % ((((equipment[0] >> 6) & 3) + 1) if equipment and equipment[0] & 1 else 0),
            "cmos_ext_kb = %d" % (ext.get(0x18, 0) * 256 + ext.get(0x17, 0))]
    cdrom = first(lines, "cdrom")
    startup = first(lines, "windows_1605")
    out += ["[multiplex]", "windows_4680_al = %d" % first(lines, "windows_4680")[0],
            "windows_1600_al = %d" % (first(lines, "windows_1600")[0] & 0xFF),
            "windows_1605_cx = %d" % (startup[0] if startup else 0),
            "cdrom_count = %d" % cdrom[0], "cdrom_first = %d" % cdrom[1]]
    out += ["[mouse]", "present = %s" % ("true" if first(lines, "mouse_reset")[0] == 0xFFFF else "false")]
    drives = {}
    for key, values in lines:
        if key not in ("free_space", "ioctl_remote", "boot_sector"):
            continue
        values = list(map(int, values))
        if key == "free_space":
            drive = drives.setdefault(chr(64 + values[0]), {})
            if values[1] == 0xFFFF:
                drive["free_space_fails"] = "true"
            else:
                drive.update(sectors_per_cluster=values[1], avail_clusters=values[2],
                             bytes_per_sector=values[3], total_clusters=values[4])
        elif key == "ioctl_remote" and not values[1]:
            drives.setdefault(chr(64 + values[0]), {})["remote"] = \
                "true" if values[2] & 0x1000 else "false"
        elif key == "boot_sector":
            state = "disk" if not values[1] else "empty" if values[2] & 0x80 else "unreadable"
            drives.setdefault(chr(65 + values[0]), {})["floppy"] = '"%s"' % state
    for letter in sorted(drives):
        out.append("[drives.%s]" % letter)
        out += ["%s = %s" % item for item in drives[letter].items()]
    time = first(lines, "local_time")
    start = datetime.datetime(time[0], time[1] + 1, time[2], time[3], time[4], time[5]) \
        - datetime.timedelta(milliseconds=time[6])
    out += ["[clock]", 'start = "%s"' % start.replace(microsecond=0).isoformat()]
    mode = "ega" if first(lines, "graphics") == ["ega"] else "vga"
    out += ["[graphics]", 'mode = "%s"' % mode]
    if charged:
        out += ["call_us = %d" % CALL_US, "pixel_ns = %d" % PIXEL_NS]
    else:
        out += ["call_us = 0", "pixel_ns = 0"]
    for entry in keys.split(","):
        at, code = entry.split(":")
        out += ["[[input]]", "at = %s" % at, "code = 0x%s" % code]
    out += ["[[input]]", "at = %d" % snapshot_ms, "snapshot = '%s'" % png]
    print("\n".join(out))


def write_png(path, width, height, indices):
    rows = b"".join(b"\0" + bytes(indices[y * width:(y + 1) * width]) for y in range(height))
    palette = b"".join(struct.pack(">I", c)[1:] for c in PALETTE)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)))
        out.write(chunk(b"PLTE", palette))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


def planes_png(directory, png):
    data = open(os.path.join(directory, "c", "PLANES.BIN"), "rb").read()
    height = len(data) // (4 * 80)
    plane_size = height * 80
    indices = bytearray(640 * height)
    for plane in range(4):
        bits = data[plane * plane_size:(plane + 1) * plane_size]
        for offset, byte in enumerate(bits):
            if byte:
                base = offset * 8
                for i in range(8):
                    if byte & (0x80 >> i):
                        indices[base + i] |= 1 << plane
    write_png(png, 640, height, indices)


def closegraph_ms(trace):
    """The millisecond the simulated PC left graphics mode, and whether it
    drew in that millisecond: then its screen cannot be taken in time."""
    drawn = {}
    with open(trace) as lines:
        for line in lines:
            words = line.split()
            if len(words) >= 3 and words[1] == "gfx":
                if words[2] == "closegraph":
                    return int(words[0]), drawn.get(int(words[0]), False)
                drawn[int(words[0])] = True
    return None, False


def check(exe, kiv, directory, adapter, keys, argument="", arithmetic="x87"):
    """Returns a line that says what differs, or None."""
    run(exe, directory, adapter, keys, argument, arithmetic)
    drive_c = os.path.join(directory, "c")
    if not os.path.exists(os.path.join(drive_c, "ANSWERS.TXT")):
        log = open(os.path.join(directory, "dosbox.log")).read()[-2000:]
        return "KIV.EXE left no answers; DOSBox said:\n" + log
    planes_png(directory, os.path.join(directory, "dos.png"))
    code = open(os.path.join(drive_c, "RC.TXT")).read().strip()
    current = open(os.path.join(drive_c, "CWD.TXT")).read().strip()
    # The simulated PC's screen is taken during its last wait before it
    # leaves graphics mode: the moment the DOS run's planes were read.
    sim = [kiv, "--machine", "machine.toml", "--headless"] + ([argument] if argument else [])
    with open(os.path.join(directory, "machine.toml"), "w") as out:
        sys.stdout = out
        profile(directory, keys, 1 << 39, "unused.png")
        sys.stdout = sys.__stdout__
    subprocess.run(sim + ["--trace", "sim.trace"], cwd=directory, check=True)
    end, drawn_at_end = closegraph_ms(os.path.join(directory, "sim.trace"))
    if end is None:
        return "the simulated PC never left graphics mode"
    if drawn_at_end:
        return ("the simulated PC drew after its last wait before the end; "
                "type the last key at another moment")
    with open(os.path.join(directory, "machine.toml"), "w") as out:
        sys.stdout = out
        profile(directory, keys, end - 1, "sim.png")
        sys.stdout = sys.__stdout__
    subprocess.run(sim, cwd=directory, check=True)
    compare = subprocess.run(["compare", "-metric", "AE", "dos.png", "sim.png", "null:"],
                             cwd=directory, capture_output=True, text=True)
    differing = compare.stderr.strip()
    stack = first(answers(directory), "stack_used")
    print("%s (%s arithmetic): %s differing pixels, exit code %s, %s current, stack used %s bytes"
          % (os.path.basename(directory), arithmetic, differing, code, current, stack[0] if stack else "?"))
    if differing != "0" or code != "0" or current != "C:\\":
        return "the DOS run and the simulated PC differ"
    return None


def conform(exe, directory):
    """The conformance run: returns a line that says what failed, or None."""
    run(exe, directory, "vga", "", program="KIVCONF.EXE")
    path = os.path.join(directory, "c", "CONFORM.TXT")
    if not os.path.exists(path):
        log = open(os.path.join(directory, "dosbox.log")).read()[-2000:]
        return "%s left no CONFORM.TXT; DOSBox said:\n" % os.path.basename(exe) + log
    lines = open(path).read().splitlines()
    print("\n".join(lines))
    code = open(os.path.join(directory, "c", "RC.TXT")).read().strip()
    if not lines or any(not line.startswith(("pass ", "skip ")) for line in lines) or code != "0":
        return "the services answered otherwise than the conformance table expects of DOS"
    return None


TIMER_CLOCKS_PER_MS = 1193.182


def clock_marks(directory):
    """A timed run's marks: the waiting done (ms) and the timer's clock
    there, in the order noted; the first is graphics mode's start."""
    return [(int(v[0]), int(v[1])) for k, v in answers(directory) if k == "clock"]


def sim_line_times(kiv, directory, keys, argument, charged):
    """The virtual ms of each graphics call of the simulated PC's run."""
    with open(os.path.join(directory, "machine.toml"), "w") as out:
        sys.stdout = out
        profile(directory, keys, 1 << 39, "unused.png", charged)
        sys.stdout = sys.__stdout__
    subprocess.run([kiv, "--machine", "machine.toml", "--headless", "--trace", "sim.trace"]
                   + argument.split(), cwd=directory, check=True)
    with open(os.path.join(directory, "sim.trace")) as lines:
        return [int(line.split()[0]) for line in lines if " gfx " in line]


def drawing_charge(uncharged, charged, waited_ms):
    """The simulated PC's drawing charge (ms) for the calls made before
    `waited_ms` of waiting: the two runs make the same calls, one with the
    time the waits took alone, the other with the drawing charged too."""
    for plain, with_drawing in zip(uncharged, charged):
        if plain > waited_ms:
            return with_drawing - plain
    raise ValueError("the simulated PC ended before %d ms of waiting" % waited_ms)


def pace(exe, kiv, directory, adapter, cycles, argument, sim_keys, start_ms, end_ms):
    """KIV.EXE's time in DOSBox, by its timer, from `start_ms` to `end_ms`
    of waiting, against the waits plus the simulated PC's drawing charge for
    the same stretch. Returns (measured ms, expected ms, first screen ms)."""
    keys = "%s1:0,%d:0,%d:0,%d:011B" % (sim_keys + "," if sim_keys else "", start_ms, end_ms,
                                        end_ms + 50)
    run(exe, directory, adapter, keys, argument, "x87", cycles, True)
    marks = clock_marks(directory)
    at = dict(marks[1:])
    if any(ms not in at for ms in (1, start_ms, end_ms)):
        raise ValueError("KIV.EXE noted no clock at %d and %d ms: %s" % (start_ms, end_ms, marks))
    measured = (at[end_ms] - at[start_ms]) / TIMER_CLOCKS_PER_MS
    # From graphics mode's start to the start of the first wait after it
    # (the mark at 1 ms is noted before that wait is waited).
    first_screen = (at[1] - marks[0][1]) / TIMER_CLOCKS_PER_MS
    # The simulated PC's runs end well after the stretch, charged or not.
    later = (sim_keys + "," if sim_keys else "") + "%d:011B" % (end_ms + 20000)
    plain = sim_line_times(kiv, directory, later, argument, False)
    charged = sim_line_times(kiv, directory, later, argument, True)
    expected = end_ms - start_ms + drawing_charge(plain, charged, end_ms) \
        - drawing_charge(plain, charged, start_ms)
    return measured, expected, first_screen


def call_times(exe, directory, cycles, keys):
    """The time of each kind of graphics call between the clock marks."""
    run(exe, directory, "vga", keys, "", "x87", cycles, timed=True, call_times=True)
    stretches = []
    for key, values in answers(directory):
        if key == "clock":
            stretches.append((int(values[0]), int(values[1]), []))
        elif key == "calls" and stretches:
            stretches[-1][2].append((values[0], int(values[1]), int(values[2])))
    return stretches


def print_call_times(stretches):
    for i in range(1, len(stretches)):
        _, before, _ = stretches[i - 1]
        waited, clock, calls = stretches[i]
        whole = (clock - before) / TIMER_CLOCKS_PER_MS
        drawn = sum(c for _, _, c in calls) / TIMER_CLOCKS_PER_MS
        print("up to %d ms of waiting: %.1f ms, %.1f ms of it in graphics calls" % (
            waited, whole, drawn))
        for name, count, clocks in sorted(calls, key=lambda c: -c[2]):
            print("  %-16s %5d calls %8.1f ms" % (name, count, clocks / TIMER_CLOCKS_PER_MS))


def frame_times(exe, kiv, directory, cycles, keys, start_ms, end_ms):
    """The frames of a timed run from `start_ms` to `end_ms` of waiting:
    (kind, busy ms, charge ms) each, and the simulated PC's charge for the
    whole stretch, worked out by running it."""
    marks = "%s1:0,%d:0,%d:0,%d:011B" % (keys + "," if keys else "", start_ms, end_ms, end_ms + 50)
    run(exe, directory, "vga", marks, "", "x87", cycles, timed=True, frames=True)
    frames, overhead = [], 0
    with open(os.path.join(directory, "c", "FRAMES.TXT")) as lines:
        for line in lines:
            words = line.split()
            if words[0] == "overhead":
                overhead = int(words[1])
                continue
            waited, calls, pixels, busy = map(int, words[:4])
            if start_ms <= waited < end_ms:
                charge = (calls * CALL_US * 1000 + pixels * PIXEL_NS) / 1e6
                frames.append((words[4], (busy - overhead) / TIMER_CLOCKS_PER_MS, charge))
    later = (keys + "," if keys else "") + "%d:011B" % (end_ms + 20000)
    plain = sim_line_times(kiv, directory, later, "", False)
    charged = sim_line_times(kiv, directory, later, "", True)
    whole = drawing_charge(plain, charged, end_ms) - drawing_charge(plain, charged, start_ms)
    return frames, whole


def print_frame_times(frames, whole):
    charged = sum(c for _, _, c in frames)
    busy = sum(b for _, b, _ in frames)
    print("%d frames: busy %.1f ms, charge %.1f ms (%.2fx); the simulated PC charged %d ms for "
          "the stretch" % (len(frames), busy, charged, busy / charged if charged else 0, whole))
    kinds = sorted({k for k, _, _ in frames})
    print("  %-12s %6s %9s %9s %7s %7s %7s %9s" % ("kind", "frames", "busy ms", "charge ms",
                                                  "median", "worst", "best", "over 2x"))
    for kind in kinds:
        ratios = sorted(b / c for k, b, c in frames if k == kind and c > 0)
        of_kind = [(b, c) for k, b, c in frames if k == kind]
        line = "  %-12s %6d %9.1f %9.1f" % (kind, len(of_kind), sum(b for b, _ in of_kind),
                                           sum(c for _, c in of_kind))
        if ratios:
            line += " %6.2fx %6.2fx %6.2fx %9d" % (ratios[len(ratios) // 2], ratios[-1],
                                                   ratios[0], sum(r > 2 for r in ratios))
        else:  # no frame of this kind was charged anything: no ratio to give
            line += " %7s %7s %7s %9s" % ("-", "-", "-", "-")
        print(line)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "run":
        run(*sys.argv[2:7])
    elif command == "profile":
        profile(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5])
    elif command == "check":
        problem = check(*sys.argv[2:9])
        if problem:
            sys.exit(problem)
    elif command == "conform":
        problem = conform(sys.argv[2], sys.argv[3])
        if problem:
            sys.exit(problem)
    elif command == "pace":
        # pace EXE KIV DIR ADAPTER CYCLES ARG KEYS START_MS END_MS: prints
        # what it measured, then "measured expected first_screen" in ms.
        measured, expected, first_screen = pace(*sys.argv[2:9], int(sys.argv[9]),
                                                int(sys.argv[10]))
        print("%s: %.0f ms of DOSBox time from %s to %s ms of waiting, expected %.0f "
              "(%+.1f %%); first screen %.0f ms" % (
                  os.path.basename(sys.argv[4]), measured, sys.argv[9], sys.argv[10], expected,
                  100 * (measured / expected - 1), first_screen), file=sys.stderr)
        print("%.0f %.0f %.0f" % (measured, expected, first_screen))
    elif command == "frames":
        print_frame_times(*frame_times(*sys.argv[2:7], int(sys.argv[7]), int(sys.argv[8])))
    elif command == "calls":
        print_call_times(call_times(*sys.argv[2:6]))
    elif command == "png":
        planes_png(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command " + command)
