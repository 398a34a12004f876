#include "drawing/lines.h"

#include <algorithm>

namespace gfx {

namespace {

// One pixel known to lie on the surface.
void plot(const Surface& surface, int32_t x, int32_t y, uint8_t colour) {
  if (surface.through_writer())
    surface.writer->write_run(y, x, x, colour, 0xFF, true);
  else
    surface.row(y)[x] = colour;
}

}  // namespace

uint32_t put_pixel(const Surface& surface, int32_t x, int32_t y, uint8_t colour) {
  if (!surface.contains(x, y)) return 0;
  plot(surface, x, y, colour);
  return 1;
}

uint32_t draw_hline(const Surface& surface, int32_t y, int32_t x0, int32_t x1, uint8_t colour) {
  if (y < 0 || y >= surface.height) return 0;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, surface.width - 1);
  if (x0 > x1) return 0;
  if (surface.through_writer())
    surface.writer->write_run(y, x0, x1, colour, 0xFF, true);
  else
    __builtin_memset(surface.row(y) + x0, colour, static_cast<unsigned>(x1 - x0 + 1));
  return static_cast<uint32_t>(x1 - x0 + 1);
}

namespace {

// One row's run of a line, a..b in either order, on the surface. A line's
// runs in memory are a few pixels: stored one by one, cheaper than a call.
void line_row(const Surface& surface, int32_t y, int32_t a, int32_t b, uint8_t colour) {
  if (a > b) std::swap(a, b);
  if (surface.through_writer()) {
    surface.writer->write_run(y, a, b, colour, 0xFF, true);
    return;
  }
  uint8_t* out = surface.row(y);
  for (int32_t x = a; x <= b; ++x) out[x] = colour;
}

// One column's run, a..b in either order, on the surface.
void line_column(const Surface& surface, int32_t x, int32_t a, int32_t b, uint8_t colour) {
  if (a > b) std::swap(a, b);
  if (surface.through_writer() && surface.writer->write_column) {
    surface.writer->write_column(x, a, b, colour);
    return;
  }
  for (int32_t y = a; y <= b; ++y) line_row(surface, y, x, x, colour);
}

// The steps of the loop in draw_line below along the axis the line runs
// further along, handed out a run at a time: there every step moves one
// along that axis (twice the error, turned to count along it, stays above
// minus the other distance), and one along the other axis too when twice the
// error falls below this axis's distance; a run ends at such a step.
// `run(minor, from, to)` takes each. The pixels are exactly the loop's.
// It may start at any step of the loop, with the loop's error there, and
// take `steps` steps from it.
template <class Run>
void walk_runs(int32_t major, int32_t minor, int32_t major_steps, int32_t minor_steps,
               int32_t major_sign, int32_t minor_sign, int32_t err, int32_t steps, Run run) {
  int32_t start = major;
  for (int32_t n = steps; n > 0; --n) {
    const bool sideways = 2 * err < major_steps;
    err -= minor_steps;
    if (sideways) {
      err += major_steps;
      run(minor, start, major);
      minor += minor_sign;
      start = major + major_sign;
    }
    major += major_sign;
  }
  run(minor, start, major);
}

// The walk of a line (as walk_runs takes it) moved on to the first step
// that lies on the surface along the major axis, `major_end` long, and cut
// after the last: the others lie beyond it. False when none does.
[[gnu::noinline]] bool walk_on_surface(int32_t& major, int32_t& minor, int32_t& err, int32_t& steps,
                                       int32_t major_steps, int32_t minor_steps, int32_t major_sign,
                                       int32_t minor_sign, int32_t major_end) {
  // Every product below fits 32 bits for lines of up to 2^15 steps (any
  // the program draws); a longer one is stepped from its start.
  if (major_steps <= 0 || major_steps >= (1 << 15) || major <= -(1 << 15) || major >= (1 << 15))
    return true;
  int32_t from = major_sign > 0 ? -major : major - (major_end - 1);
  int32_t to = major_sign > 0 ? major_end - 1 - major : major;
  from = std::max(from, 0);
  steps = std::min(to, major_steps) - from;
  if (steps < 0) return false;
  // The sideways steps among the first `from`: floor((2m from + M - 1) / 2M)
  // with M the major and m the minor steps.
  const int32_t sideways = (2 * minor_steps * from + major_steps - 1) / (2 * major_steps);
  major += major_sign * from;
  minor += minor_sign * sideways;
  err += major_steps * sideways - from * minor_steps;
  return true;
}

// A line run by run along its major axis, given as walk_runs takes it:
// rows for a line that runs further `across` than down, columns for a
// steeper one. With `clip` each run is cut to the surface, which leaves
// exactly the pixels of the loop that tests every pixel; the pixels written.
template <bool clip, bool across>
uint32_t draw_runs(const Surface& surface, int32_t major, int32_t minor, int32_t major_steps,
                   int32_t minor_steps, int32_t major_sign, int32_t minor_sign, uint8_t colour) {
  uint32_t written = 0;
  const int32_t major_end = across ? surface.width : surface.height;
  const int32_t minor_end = across ? surface.height : surface.width;
  int32_t err = major_steps - minor_steps, steps = major_steps;
  if constexpr (clip) {
    if (!walk_on_surface(major, minor, err, steps, major_steps, minor_steps, major_sign, minor_sign,
                         major_end))
      return 0;
  }
  walk_runs(major, minor, major_steps, minor_steps, major_sign, minor_sign, err, steps,
            [&](int32_t line, int32_t a, int32_t b) {
              if constexpr (clip) {
                if (a > b) std::swap(a, b);
                a = std::max(a, 0);
                b = std::min(b, major_end - 1);
                if (line < 0 || line >= minor_end || a > b) return;
                written += static_cast<uint32_t>(b - a + 1);
              }
              if constexpr (across)
                line_row(surface, line, a, b, colour);
              else
                line_column(surface, line, a, b, colour);
            });
  if constexpr (clip) return written;
  return static_cast<uint32_t>(major_steps + 1);
}

template <bool clip>
uint32_t draw_runs(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   uint8_t colour) {
  const int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  if (dx >= dy) return draw_runs<clip, true>(surface, x0, y0, dx, dy, sx, sy, colour);
  return draw_runs<clip, false>(surface, y0, x0, dy, dx, sy, sx, colour);
}

}  // namespace

uint32_t draw_line(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   uint8_t colour) {
  if (y0 == y1) return draw_hline(surface, y0, x0, x1, colour);
  // Both ends on the surface, the usual case, in four comparisons.
  const uint32_t width = static_cast<uint32_t>(surface.width),
                 height = static_cast<uint32_t>(surface.height);
  const bool inside = static_cast<uint32_t>(x0) < width && static_cast<uint32_t>(x1) < width &&
                      static_cast<uint32_t>(y0) < height && static_cast<uint32_t>(y1) < height;
  if (inside) return draw_runs<false>(surface, x0, y0, x1, y1, colour);
  // Nothing to do when the line lies wholly beyond one edge.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= surface.width && x1 >= surface.width) ||
      (y0 >= surface.height && y1 >= surface.height))
    return 0;
  // Stepped from the first end all the same, so that a line and its clipped
  // part have the same pixels.
  return draw_runs<true>(surface, x0, y0, x1, y1, colour);
}

}  // namespace gfx
