#include "drawing/lines.h"

#include <algorithm>

namespace gfx {

namespace {

// One pixel known to lie on the surface.
void plot(const Surface& surface, int32_t x, int32_t y, uint8_t colour) {
  if (surface.writer)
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
  if (surface.writer)
    surface.writer->write_run(y, x0, x1, colour, 0xFF, true);
  else
    __builtin_memset(surface.row(y) + x0, colour, static_cast<unsigned>(x1 - x0 + 1));
  return static_cast<uint32_t>(x1 - x0 + 1);
}

uint32_t draw_line(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   uint8_t colour) {
  if (y0 == y1) return draw_hline(surface, y0, x0, x1, colour);
  // Nothing to do when the line lies wholly beyond one edge.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= surface.width && x1 >= surface.width) ||
      (y0 >= surface.height && y1 >= surface.height))
    return 0;
  // Bresenham, stepping from the first end so that a line and its clipped
  // part have the same pixels.
  int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
  int32_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
  int32_t sx = x0 < x1 ? 1 : -1;
  int32_t sy = y0 < y1 ? 1 : -1;
  int32_t err = dx - dy;
  // With both ends on the surface every pixel is.
  bool inside = surface.contains(x0, y0) && surface.contains(x1, y1);
  uint32_t written = 0;
  for (;;) {
    if (inside) {
      plot(surface, x0, y0, colour);
      ++written;
    } else {
      written += put_pixel(surface, x0, y0, colour);
    }
    if (x0 == x1 && y0 == y1) break;
    int32_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
  return written;
}

}  // namespace gfx
