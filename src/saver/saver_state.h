// What the screen savers share for the whole run.
#pragma once

#include <cstdint>

namespace kiv {

struct saver_state {
  int16_t seed = 0;        // the star field re-seeds the generator with it
  int16_t shape_r = 0;     // last raw rand15 value kept for the sweep shapes
  int16_t shape_q = 0;     // shape_r / 15
  int16_t next_saver = 0;  // selector of the cycle
  int16_t char_code = 0;   // the number shown on the counter pages
};

// Set the savers' starting values: the first use of the generator.
void saver_state_init();

}  // namespace kiv
