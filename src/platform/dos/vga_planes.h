// The 16-colour planar screen of modes 12h (640x480) and 10h (640x350):
// four bit planes at A000h, 80 bytes a row, written from the set/reset
// colour under bit masks (write mode 3 on a VGA, 0 on an EGA).
#pragma once

#include <cstdint>

#include "drawing/surface.h"

namespace dos {

constexpr int32_t kVgaBytesPerRow = 80;

// The row writer of the drawing library for the planar screen.
const gfx::RowWriter& planar_writer();

// Solid pixels in write mode 3 (a VGA) rather than 0 (an EGA, which lacks
// it), and the screen 480 rows high rather than 350. Set when entering
// graphics mode.
void planar_use_mask_writes(bool vga);

// Put the adapter into the state the writes below expect. Called at the
// start of every drawing call: the mouse driver changes that state whenever
// it draws its pointer.
void planar_prepare();

// Pixels x0..x1 of row y whose bit 7 - x % 8 is set in `pattern` take
// `colour`; with `opaque` the others take colour 0.
void planar_write_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour, uint8_t pattern,
                      bool opaque);

// Pixels y0..y1 of column x take `colour`.
void planar_write_column(int32_t x, int32_t y0, int32_t y1, uint8_t colour);

// Pixels x0..x1 of rows y0..y1, row y under patterns[y % 8], the others 0.
void planar_write_block(int32_t y0, int32_t y1, int32_t x0, int32_t x1, uint8_t colour,
                        const uint8_t* patterns);

// Rows y - dy and y + dy (dy = from + i, i < count) from runs[2i] to
// runs[2i + 1] (none where the first lies past the last), those of them on
// the screen, solid or under `patterns` (set pixels in the colour, the others
// 0); returns the pixels written.
uint32_t planar_write_mirrored(int32_t y, int16_t from, const int16_t* runs, uint16_t count,
                               uint8_t colour, const uint8_t* patterns);

// Runs of one colour on rows of their own: row runs[3i], pixels runs[3i + 1]
// to runs[3i + 2], under patterns[row % 8] (the others 0) or solid without
// patterns; returns the pixels written.
uint32_t planar_write_rows(const int16_t* runs, uint16_t count, uint8_t colour,
                           const uint8_t* patterns);

// The lines joining `count` points (x, y pairs) one to the next, every
// point on the screen, in `colour`, in write mode 3 (a VGA); returns the
// pixels of all the lines.
uint32_t planar_write_polyline(const int32_t* points, uint16_t count, uint8_t colour);

// The pixels of a part of a line wholly on the screen in `colour`, in
// write mode 3 (a VGA).
void planar_write_line_part(const gfx::LinePart& part, uint8_t colour);

// An 8 x 8 cell of the bitmap font from (x, y), all on the screen, in
// `colour`, in write mode 3 (a VGA); returns the pixels written.
uint32_t planar_write_glyph(int32_t x, int32_t y, const uint8_t* rows, uint8_t colour);

// Copy `count` bytes of one plane from `offset` on into `out`.
void planar_read(uint8_t plane, uint16_t offset, uint8_t* out, uint16_t count);

}  // namespace dos
