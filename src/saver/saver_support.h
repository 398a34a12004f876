// Small pieces the savers share: 16-bit results, random positions, solid
// fills.
#pragma once

#include <cstdint>

#include "common/random.h"
#include "common/wrap16.h"
#include "platform/graphics.h"

namespace kiv {

// A saver's current point.
struct saver_point {
  int16_t x = 0;
  int16_t y = 0;
};

// Draw a position from the generator, always x first, then y.
inline saver_point random_point(int16_t x_range, int16_t y_range) {
  saver_point p;
  p.x = random(x_range);
  p.y = random(y_range);
  return p;
}

// Outline and solid fill both in `colour`.
inline void set_solid(int16_t colour) {
  setcolor(colour);
  setfillstyle(SOLID_FILL, colour);
}

}  // namespace kiv
