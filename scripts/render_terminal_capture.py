#!/usr/bin/env python3
"""Render a terminal screen captured with colours as a PNG picture.

    tmux capture-pane -e -p -t SESSION > screen.txt
    scripts/render_terminal_capture.py screen.txt screen.png [COLUMNS ROWS]

COLUMNS and ROWS give the terminal's size (capture-pane leaves out blank
cells at the ends of rows and blank rows at the end); without them the
picture is as large as the text captured.

Each cell becomes 8 by 16 pixels. The colour sequences of the capture (16,
256 and true colours, inverse video) are followed; Unicode block elements
(U+2580 to U+259F) are drawn exactly, spaces in the background colour, and
any other character in the console font Lat15-Fixed16 (Debian's
console-setup-linux), or as a box where that font is missing or lacks it.
"""
import gzip
import re
import struct
import sys
import zlib

CELL_W, CELL_H = 8, 16

# xterm's default 16 colours and the 256-colour cube and grey ramp.
BASE16 = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0),
    (0, 0, 238), (205, 0, 205), (0, 205, 205), (229, 229, 229),
    (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
DEFAULT_FG = (229, 229, 229)
DEFAULT_BG = (0, 0, 0)


def colour_256(n):
    if n < 16:
        return BASE16[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return (levels[n // 36], levels[(n // 6) % 6], levels[n % 6])
    grey = 8 + 10 * (n - 232)
    return (grey, grey, grey)


FONT_PATH = '/usr/share/consolefonts/Lat15-Fixed16.psf.gz'


def read_font(path):
    """{character: 16 glyph rows} of an 8x16 PC Screen Font (psf2 or psf1)."""
    try:
        with gzip.open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return {}
    font = {}
    if data[:4] == b'\x72\xb5\x4a\x86':
        _, _, header, flags, count, size, height, width = struct.unpack_from('<8I', data)
        if width != 8 or height != CELL_H or not flags & 1:
            return {}
        pos = header + count * size
        for index in range(count):
            end = data.index(b'\xff', pos)
            for ch in data[pos:end].split(b'\xfe')[0].decode('utf-8'):
                font.setdefault(ch, data[header + index * size:header + (index + 1) * size])
            pos = end + 1
    elif data[:2] == b'\x36\x04' and data[3] == CELL_H and data[2] & 0x06:
        count = 512 if data[2] & 0x01 else 256
        pos = 4 + count * CELL_H
        for index in range(count):
            while True:
                (u,) = struct.unpack_from('<H', data, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u != 0xFFFE:
                    font.setdefault(chr(u), data[4 + index * CELL_H:4 + (index + 1) * CELL_H])
    return font


FONT = read_font(FONT_PATH)


def coverage(ch, x, y):
    """How much of pixel (x, y) of a cell the character covers, 0 to 1."""
    code = ord(ch)
    if ch == ' ':
        return 0.0
    if not 0x2580 <= code <= 0x259F:
        if ch in FONT:
            return 1.0 if FONT[ch][y] & (0x80 >> x) else 0.0
        return 1.0 if 1 <= x <= 6 and 3 <= y <= 12 else 0.0
    eighth_y = (CELL_H - 1 - y) * 8 // CELL_H  # 0 at the bottom
    eighth_x = x * 8 // CELL_W
    left, top = x < CELL_W // 2, y < CELL_H // 2
    quadrants = {
        0x2596: ['ll'], 0x2597: ['lr'], 0x2598: ['ul'], 0x2599: ['ul', 'll', 'lr'],
        0x259A: ['ul', 'lr'], 0x259B: ['ul', 'ur', 'll'], 0x259C: ['ul', 'ur', 'lr'],
        0x259D: ['ur'], 0x259E: ['ur', 'll'], 0x259F: ['ur', 'll', 'lr'],
    }
    if code == 0x2580:
        return 1.0 if top else 0.0
    if 0x2581 <= code <= 0x2588:
        return 1.0 if eighth_y < code - 0x2580 else 0.0
    if 0x2589 <= code <= 0x258F:
        return 1.0 if eighth_x < 0x2590 - code else 0.0
    if code == 0x2590:
        return 0.0 if left else 1.0
    if 0x2591 <= code <= 0x2593:
        return (code - 0x2590) / 4
    if code == 0x2594:
        return 1.0 if y < CELL_H // 8 else 0.0
    if code == 0x2595:
        return 1.0 if x >= CELL_W - CELL_W // 8 else 0.0
    here = ('u' if top else 'l') + ('l' if left else 'r')
    return 1.0 if here in quadrants[code] else 0.0


def parse(text):
    """The screen as rows of (character, foreground, background)."""
    rows = []
    for line in text.split('\n'):
        fg, bg, inverse = DEFAULT_FG, DEFAULT_BG, False
        cells = []
        for match in re.finditer(r'\x1b\[([0-9;]*)m|([^\x1b])', line):
            if match.group(2) is not None:
                f, b = (bg, fg) if inverse else (fg, bg)
                cells.append((match.group(2), f, b))
                continue
            params = [int(p) if p else 0 for p in match.group(1).split(';')]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg, bg, inverse = DEFAULT_FG, DEFAULT_BG, False
                elif p == 7:
                    inverse = True
                elif p == 27:
                    inverse = False
                elif 30 <= p <= 37:
                    fg = BASE16[p - 30]
                elif 90 <= p <= 97:
                    fg = BASE16[p - 90 + 8]
                elif 40 <= p <= 47:
                    bg = BASE16[p - 40]
                elif 100 <= p <= 107:
                    bg = BASE16[p - 100 + 8]
                elif p == 39:
                    fg = DEFAULT_FG
                elif p == 49:
                    bg = DEFAULT_BG
                elif p in (38, 48) and i + 1 < len(params):
                    if params[i + 1] == 5 and i + 2 < len(params):
                        c = colour_256(params[i + 2])
                        i += 2
                    elif params[i + 1] == 2 and i + 4 < len(params):
                        c = tuple(params[i + 2:i + 5])
                        i += 4
                    else:
                        c = DEFAULT_FG if p == 38 else DEFAULT_BG
                    if p == 38:
                        fg = c
                    else:
                        bg = c
                i += 1
        rows.append(cells)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def render(rows, columns, row_count):
    height = row_count * CELL_H
    width = columns * CELL_W
    pixels = [bytearray(DEFAULT_BG * width) for _ in range(height)]
    for r, cells in enumerate(rows):
        for c, (ch, fg, bg) in enumerate(cells[:columns]):
            for y in range(CELL_H):
                row = pixels[r * CELL_H + y]
                for x in range(CELL_W):
                    a = coverage(ch, x, y)
                    colour = [round(fg[k] * a + bg[k] * (1 - a)) for k in range(3)]
                    i = (c * CELL_W + x) * 3
                    row[i:i + 3] = bytes(colour)
    return width, height, pixels


def write_png(path, width, height, pixels):
    raw = b''.join(b'\x00' + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        out.write(chunk(b'IEND', b''))


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit('usage: render_terminal_capture.py CAPTURE.txt PICTURE.png [COLUMNS ROWS]')
    with open(sys.argv[1], encoding='utf-8') as capture:
        rows = parse(capture.read())
    if len(sys.argv) == 5:
        columns, row_count = int(sys.argv[3]), int(sys.argv[4])
        rows = rows[:row_count]
    else:
        columns = max((len(cells) for cells in rows), default=1)
        row_count = len(rows)
    write_png(sys.argv[2], *render(rows, columns, row_count))


if __name__ == '__main__':
    main()
