// A block of indexed pixels the drawing routines write into: the screen's
// framebuffer, or any small buffer (tests, benchmarks); or a screen whose
// pixels are not a byte each in memory (a planar video adapter), reached
// through a row writer.
#pragma once

#include <cstdint>

namespace gfx {

// A part of a line wholly on the surface: from pixel (x, y), `count` steps
// along the row (`across`) or down the column, x moving by sx and y by sy,
// each step moving along the other axis too as LineSteps (line_steps.h)
// decides it from `err`, the loop's error at (x, y).
struct LinePart {
  int32_t x, y, err, major_steps, minor_steps, count;
  int8_t sx, sy;
  bool across;
};

// Writes runs of pixels to a screen held elsewhere. Pixels x0..x1 of row y
// (x0 <= x1, all on the surface) whose bit 7 - x % 8 is set in `pattern`
// take `colour`; with `opaque` the others take colour 0, without it they are
// left as they are.
struct RowWriter {
  void (*write_run)(int32_t y, int32_t x0, int32_t x1, uint8_t colour, uint8_t pattern,
                    bool opaque);
  // Optional: pixels y0..y1 (y0 <= y1, all on the surface) of column x take
  // `colour`, as the steep parts of lines give them. Without it they come
  // as runs of one pixel.
  void (*write_column)(int32_t x, int32_t y0, int32_t y1, uint8_t colour) = nullptr;
  // Optional: the lines joining `count` points (x, y pairs) one to the next,
  // every point on the surface, in `colour`, each line's pixels stepped as
  // LineSteps (line_steps.h) steps them from its first end; returns the
  // pixels of all the lines, each counted as draw_line counts it. Without
  // it lines come as runs of rows and columns.
  uint32_t (*write_polyline)(const int32_t* points, uint16_t count, uint8_t colour) = nullptr;
  // Optional: an 8 x 8 cell of the bitmap font from (x, y), all on the
  // surface: pixel (x + c, y + r) takes `colour` where bit 7 - c of
  // rows[r] is set, the others stay; returns how many took it.
  uint32_t (*write_glyph)(int32_t x, int32_t y, const uint8_t* rows, uint8_t colour) = nullptr;
  // Optional: pixels x0..x1 of rows y0..y1 (all on the surface) as
  // write_run(y, x0, x1, colour, patterns[y % 8], true) would write them row
  // by row, as bars give them. Without it they come as runs.
  void (*write_block)(int32_t y0, int32_t y1, int32_t x0, int32_t x1, uint8_t colour,
                      const uint8_t* patterns) = nullptr;
  // Optional: rows in pairs about row y, as ellipses give them: for each
  // i < count, with dy = from + i, pixels runs[2i]..runs[2i + 1] (on the
  // surface; none when the first lies past the last) of rows y - dy and
  // y + dy (row y once when dy is 0), those rows of the pair that lie on the
  // surface, solid in `colour` or, given `patterns`, as
  // write_run(row, a, b, colour, patterns[row % 8], true) writes them;
  // returns the pixels written. Without it they come as runs.
  uint32_t (*write_mirrored)(int32_t y, int16_t from, const int16_t* runs, uint16_t count,
                             uint8_t colour, const uint8_t* patterns) = nullptr;
  // Optional: runs of one colour on rows of their own, as filled shapes
  // give them: for each i < count, pixels runs[3i + 1]..runs[3i + 2] (on the
  // surface) of row runs[3i], as write_run(row, x0, x1, colour, pattern,
  // true) writes them, the pattern patterns[row % 8], or every pixel's
  // (FFh) without patterns; returns the pixels written. Without it they
  // come as runs.
  uint32_t (*write_rows)(const int16_t* runs, uint16_t count, uint8_t colour,
                         const uint8_t* patterns) = nullptr;
  // Optional: the pixels of a part of a line in `colour`, as lines reaching
  // beyond the surface give them. Without it they come as runs of rows and
  // columns.
  void (*write_line_part)(const LinePart& part, uint8_t colour) = nullptr;
};

// Whether every surface of this build goes through a row writer (a build for
// a planar screen alone): the paths that write a framebuffer are left out.
#ifdef KIV_WRITER_ONLY
constexpr bool kWriterOnly = true;
#else
constexpr bool kWriterOnly = false;
#endif

struct Surface {
  uint8_t* pixels = nullptr;
  int32_t stride = 0;  // bytes from one row to the next
  int32_t width = 0;
  int32_t height = 0;
  const RowWriter* writer = nullptr;  // set: pixels go through it, not `pixels`

  bool through_writer() const { return kWriterOnly || writer != nullptr; }
  uint8_t* row(int32_t y) const { return pixels + y * stride; }
  bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A colour number as the screen holds it: the low four bits.
constexpr uint8_t colour_number(int32_t colour) { return static_cast<uint8_t>(colour & 0x0F); }

}  // namespace gfx
