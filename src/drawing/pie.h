// Pie slices: the filled part of a disc between two angles, outlined by its
// arc and its two radii.
#pragma once

#include <cstdint>

#include "drawing/angles.h"
#include "drawing/state.h"
#include "drawing/surface.h"

namespace gfx {

// The runs of one row of a slice, x relative to the centre: at most two
// (a slice wider than a half-turn can leave a gap in the middle of a row).
struct RowRuns {
  int32_t count = 0;
  int32_t x0[2] = {}, x1[2] = {};
};
// The pixels of row dy below the centre (negative: above) whose disc span is
// -half_width..half_width and which the sweep holds.
RowRuns pie_row(const Sweep& sweep, int32_t dy, int32_t half_width);

// The rows about the centre (dy, downward: top <= dy <= bottom) outside
// which a slice of the sweep with this radius has no pixel, with a row to
// spare on each side; the centre's row always among them.
struct RowBounds {
  int64_t top, bottom;
};
RowBounds sweep_rows(const Sweep& sweep, int32_t radius);

// The end of a radius `degrees` from the centre.
struct Point {
  int32_t x, y;
};
Point radius_end(int32_t x, int32_t y, int32_t radius, int32_t degrees);

// A slice of radius r about (x, y) from `start` to `end` degrees (see
// make_sweep), filled with the fill and outlined in the drawing colour.
uint32_t pie_slice(const Surface& surface, const State& state, int32_t x, int32_t y, int32_t start,
                   int32_t end, int32_t radius);

}  // namespace gfx
