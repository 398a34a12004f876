// Filled polygons: a scanline fill (even-odd rule) outlined in the drawing
// colour.
#pragma once

#include <cstdint>

#include "drawing/state.h"
#include "drawing/surface.h"

namespace gfx {

// Enough for every shape the program draws (five points at most), and few
// enough that the edge table stays small on a 16-bit stack.
constexpr int32_t kMaxPolygonPoints = 16;

// The polygon through `count` points (x, y pairs in `points`), closed from
// the last point back to the first. A pixel is filled when its centre lies
// inside by the even-odd rule; the outline is drawn over the fill. More than
// kMaxPolygonPoints points draw nothing.
uint32_t fill_polygon(const Surface& surface, const State& state, int32_t count,
                      const int16_t* points);

}  // namespace gfx
