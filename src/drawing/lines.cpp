#include "drawing/lines.h"

#include <algorithm>

#include "drawing/line_steps.h"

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

// The steps of a line along the axis it runs further along, handed out a
// run at a time: a run ends where a step moves along the other axis too.
// `run(minor, from, to)` takes each. The pixels are exactly the loop's. It
// may start at any step of the loop, with the loop's state there, and take
// `count` steps from it.
template <class Run>
void walk_runs(int32_t major, int32_t minor, LineSteps<int32_t> steps, int32_t count,
               int32_t major_sign, int32_t minor_sign, Run run) {
  int32_t start = major;
  for (int32_t n = count; n > 0; --n) {
    if (steps.sideways()) {
      run(minor, start, major);
      minor += minor_sign;
      start = major + major_sign;
    }
    major += major_sign;
  }
  run(minor, start, major);
}

// One run of a line: along a row for a line that runs further `across`
// than down, down a column for a steeper one.
void line_run(const Surface& surface, bool across, int32_t line, int32_t a, int32_t b,
              uint8_t colour) {
  if (across)
    line_row(surface, line, a, b, colour);
  else
    line_column(surface, line, a, b, colour);
}

// A line with both ends on the surface, run by run along its major axis,
// given as walk_runs takes it; the pixels written.
template <bool across>
uint32_t draw_runs(const Surface& surface, int32_t major, int32_t minor, int32_t major_steps,
                   int32_t minor_steps, int32_t major_sign, int32_t minor_sign, uint8_t colour) {
  walk_runs(major, minor, LineSteps<int32_t>(major_steps, minor_steps), major_steps, major_sign,
            minor_sign, [&](int32_t line, int32_t a, int32_t b) {
              line_run(surface, across, line, a, b, colour);
            });
  return static_cast<uint32_t>(major_steps + 1);
}

// The first step k >= 0 of a line whose sideways steps so far,
// floor((2mk + M - 1) / 2M) with M the major and m the minor steps, number
// at least t (0 <= t <= m, m > 0), and the last at most t. Every product
// fits 32 bits for M and m below 2^15.
int32_t first_with_sideways(int32_t t, int32_t major_steps, int32_t minor_steps) {
  return t == 0 ? 0 : (2 * major_steps * t - major_steps + 2 * minor_steps) / (2 * minor_steps);
}
int32_t last_with_sideways(int32_t t, int32_t major_steps, int32_t minor_steps) {
  return (2 * major_steps * t + major_steps) / (2 * minor_steps);
}

// The walk of a line (as walk_runs takes it) moved on to the first step
// that lies on the surface along both axes, `major_end` and `minor_end`
// long, and cut after the last: the others lie beyond it. False when none
// does. `exact` tells whether every step left lies on the surface; a line
// too long for 32-bit products keeps all its steps, to be cut run by run.
bool walk_on_surface(int32_t& major, int32_t& minor, LineSteps<int32_t>& steps, int32_t& count,
                     int32_t major_sign, int32_t minor_sign, int32_t major_end, int32_t minor_end,
                     bool& exact) {
  const int32_t major_steps = steps.major_steps, minor_steps = steps.minor_steps;
  // Every product below fits 32 bits for lines of up to 2^15 steps (any
  // the program draws); a longer one is stepped from its start.
  exact = false;
  if (major_steps <= 0 || major_steps >= (1 << 15) || major <= -(1 << 15) || major >= (1 << 15) ||
      minor <= -(1 << 15) || minor >= (1 << 15))
    return true;
  int32_t from = major_sign > 0 ? -major : major - (major_end - 1);
  int32_t to = major_sign > 0 ? major_end - 1 - major : major;
  from = std::max(from, 0);
  to = std::min(to, major_steps);
  // The sideways steps that bring the other axis onto the surface and the
  // last that keep it there.
  int32_t enter = minor_sign > 0 ? -minor : minor - (minor_end - 1);
  int32_t leave = minor_sign > 0 ? minor_end - 1 - minor : minor;
  enter = std::max(enter, 0);
  leave = std::min(leave, minor_steps);
  if (enter > leave) return false;
  if (minor_steps > 0) {
    from = std::max(from, first_with_sideways(enter, major_steps, minor_steps));
    to = std::min(to, last_with_sideways(leave, major_steps, minor_steps));
  }
  count = to - from;
  if (count < 0) return false;
  // The sideways steps among the first `from`: floor((2m from + M - 1) / 2M).
  const int32_t sideways = (2 * minor_steps * from + major_steps - 1) / (2 * major_steps);
  major += major_sign * from;
  minor += minor_sign * sideways;
  steps.err += major_steps * sideways - from * minor_steps;
  exact = true;
  return true;
}

// The same with both ends anywhere: each run cut to the surface, which
// leaves exactly the pixels of the loop that tests every pixel. Rare, so
// one body serves rows and columns; the pixels written. A line that reaches
// far beyond the surface (the radii of large pie slices, the edges of
// polygons with a point far off it) is walked only where it can meet it.
uint32_t draw_clipped_runs(const Surface& surface, bool across, int32_t major, int32_t minor,
                           int32_t major_steps, int32_t minor_steps, int32_t major_sign,
                           int32_t minor_sign, uint8_t colour) {
  uint32_t written = 0;
  const int32_t major_end = across ? surface.width : surface.height;
  const int32_t minor_end = across ? surface.height : surface.width;
  LineSteps<int32_t> steps(major_steps, minor_steps);
  int32_t count = major_steps;
  bool exact = false;
  if (!walk_on_surface(major, minor, steps, count, major_sign, minor_sign, major_end, minor_end,
                       exact))
    return 0;
  // Every step left on the surface: the writer steps them itself.
  if (exact && surface.through_writer() && surface.writer->write_line_part) {
    LinePart part{across ? major : minor,
                  across ? minor : major,
                  steps.err,
                  major_steps,
                  minor_steps,
                  count,
                  static_cast<int8_t>(across ? major_sign : minor_sign),
                  static_cast<int8_t>(across ? minor_sign : major_sign),
                  across};
    surface.writer->write_line_part(part, colour);
    return static_cast<uint32_t>(count + 1);
  }
  walk_runs(major, minor, steps, count, major_sign, minor_sign,
            [&](int32_t line, int32_t a, int32_t b) {
              if (a > b) std::swap(a, b);
              a = std::max(a, 0);
              b = std::min(b, major_end - 1);
              if (line < 0 || line >= minor_end || a > b) return;
              written += static_cast<uint32_t>(b - a + 1);
              line_run(surface, across, line, a, b, colour);
            });
  return written;
}

template <bool clip>
uint32_t draw_runs(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   uint8_t colour) {
  const int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const bool across = dx >= dy;
  if constexpr (clip) {
    if (across) return draw_clipped_runs(surface, true, x0, y0, dx, dy, sx, sy, colour);
    return draw_clipped_runs(surface, false, y0, x0, dy, dx, sy, sx, colour);
  }
  if (across) return draw_runs<true>(surface, x0, y0, dx, dy, sx, sy, colour);
  return draw_runs<false>(surface, y0, x0, dy, dx, sy, sx, colour);
}

}  // namespace

namespace {

bool on_surface(const Surface& surface, int32_t x, int32_t y) {
  return static_cast<uint32_t>(x) < static_cast<uint32_t>(surface.width) &&
         static_cast<uint32_t>(y) < static_cast<uint32_t>(surface.height);
}

uint32_t draw_line_stepped(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           uint8_t colour) {
  if (y0 == y1) return draw_hline(surface, y0, x0, x1, colour);
  // Both ends on the surface, the usual case, in four comparisons.
  if (on_surface(surface, x0, y0) && on_surface(surface, x1, y1))
    return draw_runs<false>(surface, x0, y0, x1, y1, colour);
  // Nothing to do when the line lies wholly beyond one edge.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= surface.width && x1 >= surface.width) ||
      (y0 >= surface.height && y1 >= surface.height))
    return 0;
  // Stepped from the first end all the same, so that a line and its clipped
  // part have the same pixels.
  return draw_runs<true>(surface, x0, y0, x1, y1, colour);
}

}  // namespace

uint32_t draw_polyline(const Surface& surface, const int32_t* points, int32_t count,
                       uint8_t colour) {
  // All on the surface, as nearly every stroke of a text is: the writer's
  // own lines in one call.
  if (surface.through_writer() && surface.writer->write_polyline && count >= 2) {
    int32_t i = 0;
    while (i < 2 * count && on_surface(surface, points[i], points[i + 1])) i += 2;
    if (i == 2 * count)
      return surface.writer->write_polyline(points, static_cast<uint16_t>(count), colour);
  }
  uint32_t written = 0;
  for (int32_t i = 2; i < 2 * count; i += 2)
    written +=
        draw_line_stepped(surface, points[i - 2], points[i - 1], points[i], points[i + 1], colour);
  return written;
}

uint32_t draw_line(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   uint8_t colour) {
  if (surface.through_writer() && surface.writer->write_polyline) {
    const int32_t ends[] = {x0, y0, x1, y1};
    return draw_polyline(surface, ends, 2, colour);
  }
  return draw_line_stepped(surface, x0, y0, x1, y1, colour);
}

}  // namespace gfx
