// Pixels and straight lines in one colour, clipped to the surface.
#pragma once

#include <cstdint>

#include "drawing/surface.h"

namespace gfx {

// Each returns the number of pixels written.
uint32_t put_pixel(const Surface& surface, int32_t x, int32_t y, uint8_t colour);
// Pixels x0..x1 (either order) of row y.
uint32_t draw_hline(const Surface& surface, int32_t y, int32_t x0, int32_t x1, uint8_t colour);
// A one-pixel line from (x0, y0) to (x1, y1), both ends included. The pixels
// are those of the whole line, whatever part of it the clipping keeps.
uint32_t draw_line(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   uint8_t colour);

// The lines joining `count` points (x, y pairs) one to the next, each as
// draw_line draws it.
uint32_t draw_polyline(const Surface& surface, const int32_t* points, int32_t count,
                       uint8_t colour);

}  // namespace gfx
