"""kiv's drive screen in one real terminal program on the test's X server.

  drive_screen_check.py NAME WORK KIV PROFILE -- TERMINAL-COMMAND...

The terminal command runs WORK/run.sh (written here), which notes `stty -a`,
runs kiv on the simulated PC of PROFILE showing drive C in the terminal,
and notes `stty -a` again after it ends. Meanwhile the X server's screen is
read straight from the server (Xlib's XGetImage) and compared with kiv's
own PNG snapshots of drives C and D, converted to raw RGB as WORK/C.rgb and
WORK/D.rgb (640x480):

- the drive screen appears: the time from kiv's start to the first screen
  with its colours, printed;
- the picture is the drive screen: the solid patches of the snapshot (the
  pie's free slice, the legend, the bars) show their colours at their
  places, the places scaled from the picture's extent on the screen;
- the terminal's own background shows nowhere around it (it is cleared
  black);
- the letter D typed into the terminal pages to drive D (its snapshot's
  patches then show);
- Esc ends kiv with exit code 0 and `stty -a` is as before.
Exit status 0 when all hold, 1 with the reason otherwise, 77 when the
terminal program ends before it runs anything.
"""

import ctypes
import os
import signal
import subprocess
import sys
import time

WIDTH, HEIGHT = 640, 480
# The sixteen colours of the picture.
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
PALETTE_RGB = [((c >> 16) & 255, (c >> 8) & 255, c & 255) for c in PALETTE]
# A patch counts as solid when this share of its pixels has one colour.
SOLID_SHARE = 0.97
# The share of the solid patches that must show their colour.
MATCH_SHARE = 0.8
# How long the drive screen may take to appear at all.
APPEAR_LIMIT_S = 10.0
# The exit status when the terminal program cannot start.
SKIPPED = 77


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The X server's root window, read as RGB rows."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")
        self.root = self.x.XDefaultRootWindow(self.display)
        self.width = self.x.XDisplayWidth(self.display, 0)
        self.height = self.x.XDisplayHeight(self.display, 0)

    def grab(self):
        """The screen as (width, height, rows of bytes R, G, B per pixel)."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.display, self.root, 0, 0, self.width, self.height,
                                 all_planes, z_pixmap)
        if not image:
            sys.exit("XGetImage failed")
        img = image.contents
        if img.bits_per_pixel != 32:
            sys.exit(f"screen of {img.bits_per_pixel} bits a pixel")
        width, height, stride = img.width, img.height, img.bytes_per_line
        raw = ctypes.string_at(img.data, stride * height)
        self.x.XFree(ctypes.c_void_p(img.data))
        self.x.XFree(image)
        rows = []
        for y in range(height):
            line = raw[y * stride:y * stride + 4 * width]
            rgb = bytearray(3 * width)
            rgb[0::3] = line[2::4]  # little-endian BGRX
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        return Picture(width, height, rows)


class Picture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    @staticmethod
    def from_rgb(path):
        data = open(path, "rb").read()
        rows = [data[y * 3 * WIDTH:(y + 1) * 3 * WIDTH] for y in range(HEIGHT)]
        return Picture(WIDTH, HEIGHT, rows)

    def pixel(self, x, y):
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def extent(self, step=2, greys=False):
        """The box (x0, y0, x1, y1) around the picture's coloured pixels:
        greys (the white rules, a terminal's border or scroll bar) left out
        unless asked for."""
        x0 = y0 = 1 << 30
        x1 = y1 = -1
        for y in range(0, self.height, step):
            row = self.rows[y]
            reds, greens, blues = row[0::3], row[1::3], row[2::3]
            for x in range(0, self.width, step):
                r, g, b = reds[x], greens[x], blues[x]
                if max(r, g, b) - min(r, g, b) > 80 or (greys and max(r, g, b) > 40):
                    x0, x1 = min(x0, x), max(x1, x)
                    y0, y1 = min(y0, y), max(y1, y)
        return (x0, y0, x1, y1) if x1 >= 0 else None

    def mean(self, x0, y0, x1, y1):
        total = [0, 0, 0]
        n = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                for i, v in enumerate(self.pixel(x, y)):
                    total[i] += v
                n += 1
        return tuple(v / max(n, 1) for v in total)


def nearest(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, PALETTE_RGB[i])))


def solid_patches(reference):
    """Patches of the snapshot (in its pixels) that are one colour, not black."""
    patches = []
    size = 12
    box = reference.extent(1)
    for y in range(box[1], box[3] - size, size):
        for x in range(box[0], box[2] - size, size):
            counts = {}
            for v in range(y, y + size):
                for u in range(x, x + size):
                    rgb = reference.pixel(u, v)
                    counts[rgb] = counts.get(rgb, 0) + 1
            rgb, count = max(counts.items(), key=lambda item: item[1])
            if count >= SOLID_SHARE * size * size and rgb != (0, 0, 0) and rgb in PALETTE_RGB:
                patches.append((x, y, size, PALETTE_RGB.index(rgb)))
    return box, patches


def compare(shot, reference_box, patches):
    """The share of patches that show their colour, and what was found."""
    box = shot.extent()
    if not box:
        return 0.0, "no colour on the screen"
    rx0, ry0, rx1, ry1 = reference_box
    sx0, sy0, sx1, sy1 = box
    scale_x = (sx1 - sx0) / max(rx1 - rx0, 1)
    scale_y = (sy1 - sy0) / max(ry1 - ry0, 1)
    matched = 0
    misses = []
    for x, y, size, colour in patches:
        # The patch's middle half on the screen.
        u0 = int(sx0 + (x + size / 4 - rx0) * scale_x)
        v0 = int(sy0 + (y + size / 4 - ry0) * scale_y)
        u1 = max(u0 + 1, int(sx0 + (x + 3 * size / 4 - rx0) * scale_x))
        v1 = max(v0 + 1, int(sy0 + (y + 3 * size / 4 - ry0) * scale_y))
        found = nearest(shot.mean(u0, v0, min(u1, shot.width), min(v1, shot.height)))
        if found == colour:
            matched += 1
        elif len(misses) < 5:
            misses.append(f"({x},{y}) colour {colour} shows {found}")
    share = matched / max(len(patches), 1)
    return share, f"picture at {box}, {matched} of {len(patches)} patches match; {misses}"


def coloured_count(shot, step=8):
    """How many pixels of a coarse grid have a colour: cheap, for polling."""
    n = 0
    for y in range(0, shot.height, step):
        row = shot.rows[y]
        for x in range(0, shot.width, step):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if max(r, g, b) - min(r, g, b) > 80:
                n += 1
    return n


def light_background(shot, box, reference):
    """A pixel of the terminal's own light background beside the picture:
    just left and right of it, and just above and below it. `box` is where
    the reference's coloured pixels show; the whole picture, greys
    included, is scaled from the reference."""
    rx0, ry0, rx1, ry1 = reference.extent(1)
    gx0, gy0, gx1, gy1 = reference.extent(1, greys=True)
    scale_x = (box[2] - box[0]) / max(rx1 - rx0, 1)
    scale_y = (box[3] - box[1]) / max(ry1 - ry0, 1)
    x0 = int(box[0] + (gx0 - rx0) * scale_x)
    x1 = int(box[2] + (gx1 - rx1) * scale_x)
    y0 = int(box[1] + (gy0 - ry0) * scale_y)
    y1 = int(box[3] + (gy1 - ry1) * scale_y)
    points = [(x, y) for x in (x0 - 6, x1 + 6) for y in range(y0 + 8, y1 - 8, 16)]
    points += [(x, y) for y in (y0 - 6, y1 + 6) for x in range(x0 + 8, x1 - 8, 16)]
    for x, y in points:
        if 0 <= x < shot.width and 0 <= y < shot.height and min(shot.pixel(x, y)) > 200:
            return f"white at ({x},{y})"
    return ""


def main():
    name, work, kiv, profile = sys.argv[1:5]
    command = sys.argv[sys.argv.index("--") + 1:]
    run = os.path.join(work, "run.sh")
    with open(run, "w") as script:
        script.write(f"""#!/bin/sh
cd '{work}'
stty -a >stty.before
date +%s.%N >started
'{kiv}' --machine '{profile}' --display terminal --trace run.trace C 2>kiv.err
echo $? >code
stty -a >stty.after
""")
    os.chmod(run, 0o755)
    screen = Screen()
    references = {letter: Picture.from_rgb(os.path.join(work, f"{letter}.rgb"))
                  for letter in "CD"}
    solid = {letter: solid_patches(ref) for letter, ref in references.items()}
    log_path = os.path.join(work, "terminal.log")
    with open(log_path, "w") as log:
        terminal = subprocess.Popen(command + [run], cwd=work, start_new_session=True,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    def fail(reason):
        print(f"FAIL: {name}: {reason}")
        for log in ("kiv.err", "terminal.log"):
            path = os.path.join(work, log)
            if os.path.exists(path) and os.path.getsize(path):
                print(f"--- {log}")
                print(open(path, errors="replace").read()[-2000:])
        return 1

    def ended():
        return os.path.exists(os.path.join(work, "stty.after"))

    def type_key(key):
        # The pointer over the terminal: without a window manager the keys
        # go to the window under it.
        subprocess.run(["xdotool", "mousemove", str(shown_box[0] + 4), str(shown_box[1] + 4)],
                       check=False)
        subprocess.run(["xdotool", "key", key], check=False)

    def await_picture(letter, limit_s):
        box, patches = solid[letter]
        deadline = time.monotonic() + limit_s
        last = "nothing"
        while time.monotonic() < deadline:
            shot = screen.grab()
            share, last = compare(shot, box, patches)
            if share >= MATCH_SHARE:
                return shot, last
            time.sleep(0.1)
        return None, last

    try:
        started_file = os.path.join(work, "started")
        # The first picture: polled cheaply until colour shows, then timed.
        deadline = time.monotonic() + APPEAR_LIMIT_S
        appeared = None
        while time.monotonic() < deadline:
            if terminal.poll() is not None and not os.path.exists(started_file):
                print(f"{name}: skipped, the terminal cannot start (exit code "
                      f"{terminal.returncode}): {open(log_path, errors='replace').read()[-500:]}")
                return SKIPPED
            if os.path.exists(started_file) and coloured_count(screen.grab()) > 40:
                appeared = time.time()
                break
            time.sleep(0.02)
        if appeared is None:
            return fail(f"no picture within {APPEAR_LIMIT_S:.0f} s")
        started = float(open(started_file).read())
        shot, found = await_picture("C", 5)
        if shot is None:
            return fail(f"drive C's screen is not the snapshot: {found}")
        shown_box = shot.extent()
        print(f"{name}: the drive screen appeared {appeared - started:.2f} s after the start; "
              f"{found}")
        # Checked on, so that one run tells every fault.
        background = light_background(shot, shown_box, references["C"])
        if background:
            print(f"FAIL: {name}: the terminal's background shows around the picture: "
                  f"{background}")

        type_key("d")
        shot, found = await_picture("D", 5)
        if shot is None:
            return fail(f"the letter D did not page to drive D: {found}")
        print(f"{name}: D paged to drive D; {found}")

        type_key("Escape")
        deadline = time.monotonic() + 5
        while not ended() and time.monotonic() < deadline:
            time.sleep(0.05)
        if not ended():
            return fail("Esc did not end kiv")
        time.sleep(0.1)  # the exit code is written before the second stty
        code = open(os.path.join(work, "code")).read().strip()
        if code != "0":
            return fail(f"kiv ended with exit code {code}")
        before = open(os.path.join(work, "stty.before")).read()
        after = open(os.path.join(work, "stty.after")).read()
        if before != after:
            return fail(f"stty -a differs after the exit:\n{before}---\n{after}")
        print(f"{name}: Esc ended kiv, stty -a as before")
        return 1 if background else 0
    finally:
        try:
            os.killpg(terminal.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            terminal.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(terminal.pid, signal.SIGKILL)
            terminal.wait()


if __name__ == "__main__":
    sys.exit(main())
