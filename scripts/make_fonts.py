#!/usr/bin/env python3
"""Generate the graphics library's font data as C++ sources.

The bitmap font takes the 8x8 glyphs of a PC Screen Font (psf1 or psf2, as
shipped in console fonts) for all 256 codes of the PC character set (code page
437), mapped through the font's Unicode table. The stroked fonts take Hershey
glyphs in the .jhf format, one line per character from the blank (code 32) on.

    make_fonts.py --console-font VGA8.psf.gz --triplex rowmant.jhf \
                  --small rowmans.jhf --out DIR
"""

import argparse
import gzip
import os
import struct
import sys

# ---- the PC character set ---------------------------------------------------

# Codes 1..31 and 127 show symbols on the PC screen; the codec has them as
# control codes, so they are listed here.
LOW_SYMBOLS = ("\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640"
               "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191"
               "\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")


def code_page_437():
    """The Unicode character of each code 0..255 (None for code 0)."""
    chars = [None] + list(LOW_SYMBOLS)
    chars += [chr(c) for c in range(32, 127)]
    chars += ["\u2302"]
    chars += list(bytes(range(128, 256)).decode("cp437"))
    assert len(chars) == 256
    return chars


# Stand-ins for characters a console font may lack: a near shape it has.
SUBSTITUTES = {
    "\u25BA": ["\u25B6", "\u25B8"],  # right-pointing pointer: the triangle
    "\u25C4": ["\u25C0", "\u25C2"],  # left-pointing pointer
}

# Characters drawn here when the font has none, rows from the top.
OWN_GLYPHS = {
    "\u20A7": [0xE0, 0x90, 0xE4, 0x8E, 0x84, 0x85, 0x82, 0x00],  # peseta sign
    "\u221E": [0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00],  # infinity
    "\u2229": [0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00],  # intersection
    "\u2261": [0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00],  # identical to
}


def mirrored(rows):
    return [int(f"{r:08b}"[::-1], 2) for r in rows]


# ---- PC Screen Fonts --------------------------------------------------------

def read_psf(path):
    """The glyph rows and the Unicode table {character: glyph index}."""
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    table = {}
    if data[:2] == b"\x36\x04":  # psf1
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, size, offset = 8, height, 4
        glyphs = [list(data[offset + i * size:offset + (i + 1) * size]) for i in range(count)]
        pos = offset + count * size
        if mode & 0x06:
            for index in range(count):
                while True:
                    (u,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:  # sequences follow: not single characters
                        while struct.unpack_from("<H", data, pos)[0] != 0xFFFF:
                            pos += 2
                        continue
                    table.setdefault(chr(u), index)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # psf2
        _, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
        if width != 8:
            sys.exit(f"{path}: glyphs are {width} pixels wide, not 8")
        glyphs = [list(data[header + i * size:header + (i + 1) * size]) for i in range(count)]
        pos = header + count * size
        if flags & 1:
            for index in range(count):
                end = data.index(b"\xff", pos)
                singles = data[pos:end].split(b"\xfe")[0].decode("utf-8")
                for ch in singles:
                    table.setdefault(ch, index)
                pos = end + 1
    else:
        sys.exit(f"{path}: not a PC Screen Font")
    if height != 8 or width != 8:
        sys.exit(f"{path}: glyphs are {width}x{height}, not 8x8")
    if not table:
        sys.exit(f"{path}: the font has no Unicode table")
    return glyphs, table


def bitmap_glyphs(path):
    glyphs, table = read_psf(path)
    out = []
    for code, ch in enumerate(code_page_437()):
        if ch is None or ch == " ":
            out.append([0] * 8)
            continue
        for candidate in [ch] + SUBSTITUTES.get(ch, []):
            if candidate in table:
                out.append(glyphs[table[candidate]])
                break
        else:
            if ch == "\u2310" and "\u00AC" in table:  # reversed not sign
                out.append(mirrored(glyphs[table["\u00AC"]]))
            elif ch in OWN_GLYPHS:
                out.append(OWN_GLYPHS[ch])
            else:
                sys.exit(f"{path}: no glyph for code {code} (U+{ord(ch):04X})")
    return out


# ---- Hershey fonts ----------------------------------------------------------

def read_jhf(path):
    """Per character: (left, right, points), a point None lifting the pen."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    # A record may run over several lines; the vertex count tells its length.
    records, pos, flat = [], 0, text.replace("\r", "")
    while pos < len(flat):
        if flat[pos] == "\n":
            pos += 1
            continue
        pairs = int(flat[pos + 5:pos + 8])
        body, pos = "", pos + 8
        while len(body) < 2 * pairs:
            if flat[pos] != "\n":
                body += flat[pos]
            pos += 1
        records.append(body)
    glyphs = []
    for body in records:
        left, right = ord(body[0]) - ord("R"), ord(body[1]) - ord("R")
        points = []
        for i in range(2, len(body), 2):
            pair = body[i:i + 2]
            points.append(None if pair == " R" else (ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        glyphs.append((left, right, points))
    if len(glyphs) < 95:
        sys.exit(f"{path}: {len(glyphs)} characters, expected 95 or more from code 32")
    return glyphs[:95]  # codes 32..126


# ---- C++ output -------------------------------------------------------------

HEADER = """// Generated by scripts/make_fonts.py from {source}; do not edit.
#include "drawing/fonts.h"

namespace gfx {{
"""


def write_bitmap(path, source, glyphs):
    lines = [HEADER.format(source=source), "const uint8_t kBitmapGlyphs[256][8] = {"]
    for code, rows in enumerate(glyphs):
        lines.append("    {" + ", ".join(f"0x{r:02X}" for r in rows) + f"}},  // {code}")
    lines += ["};", "", "}  // namespace gfx", ""]
    write_text(path, "\n".join(lines))


def write_strokes(path, source, name, glyphs, scale_num, scale_den):
    table, points = [], []
    for left, right, strokes in glyphs:
        first = len(points)
        for p in strokes:
            points.append("{kPenUp, 0}" if p is None else f"{{{p[0]}, {p[1]}}}")
        table.append(f"{{{first}, {len(points) - first}, {left}, {right}}}")
    ys = [p[1] for _, _, strokes in glyphs for p in strokes if p is not None]
    top, bottom = min(ys), max(ys)
    lines = [HEADER.format(source=source), "namespace {", "",
             f"const StrokeGlyph k{name}Glyphs[{len(table)}] = {{"]
    for code, entry in enumerate(table, start=32):
        lines.append(f"    {entry},  // {code}")
    lines += ["};", "", f"const StrokePoint k{name}Points[{len(points)}] = {{"]
    for i in range(0, len(points), 8):
        lines.append("    " + ", ".join(points[i:i + 8]) + ",")
    lines += ["};", "", "}  // namespace", "",
              f"const StrokeFont k{name}Strokes = {{k{name}Glyphs, k{name}Points, 32, 126, "
              f"{top}, {bottom}, {scale_num}, {scale_den}}};", "", "}  // namespace gfx", ""]
    write_text(path, "\n".join(lines))


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--console-font", required=True)
    parser.add_argument("--triplex", required=True)
    parser.add_argument("--small", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_bitmap(os.path.join(args.out, "font_bitmap.cpp"), os.path.basename(args.console_font),
                 bitmap_glyphs(args.console_font))
    # Triplex at one font unit per pixel; the small font scaled so that its
    # 32-unit line is 9 pixels high.
    write_strokes(os.path.join(args.out, "font_triplex.cpp"), os.path.basename(args.triplex),
                  "Triplex", read_jhf(args.triplex), 1, 1)
    write_strokes(os.path.join(args.out, "font_small.cpp"), os.path.basename(args.small),
                  "Small", read_jhf(args.small), 9, 32)


if __name__ == "__main__":
    main()
