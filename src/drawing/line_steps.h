// The step of the line loop that decides, at each pixel along the axis a
// line runs further along (its major axis), whether the next pixel also
// moves one along the other: the same decision wherever a line is stepped,
// so that every writer of a line gives the same pixels.
#pragma once

#include <cstdint>

namespace gfx {

// Int is any signed type wide enough for twice the longer distance.
template <class Int>
struct LineSteps {
  Int err, major_steps, minor_steps;

  LineSteps(Int major, Int minor) : err(major - minor), major_steps(major), minor_steps(minor) {}

  // One step along the major axis; true when it moves along the other too
  // (twice the error, turned to count along the major axis, stays above
  // minus the other distance, and falls below this axis's distance).
  [[gnu::always_inline]] bool sideways() {
    const bool side = 2 * err < major_steps;
    err -= minor_steps;
    if (side) err += major_steps;
    return side;
  }
};

}  // namespace gfx
