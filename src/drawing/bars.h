// Filled rectangles: the flat bar and the bar with a depth.
#pragma once

#include <cstdint>

#include "drawing/state.h"
#include "drawing/surface.h"

namespace gfx {

// The rectangle left..right, top..bottom, bounds included, in the fill and
// without outline. A rectangle given right of left or bottom above top is
// taken with its corners swapped.
uint32_t bar(const Surface& surface, const State& state, int32_t left, int32_t top, int32_t right,
             int32_t bottom);

// A bar whose face is filled like `bar` and outlined in the drawing colour,
// with its right side drawn going back by `depth` to the right and
// depth * 3 / 4 up; with `top` set the top side is drawn too.
uint32_t bar3d(const Surface& surface, const State& state, int32_t left, int32_t top, int32_t right,
               int32_t bottom, int32_t depth, bool top_side);

}  // namespace gfx
