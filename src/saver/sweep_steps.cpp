/*
 * Holds the helpers the sweep savers share: a looping colour index and fresh shape values taken
 * from the generator.
 */
#include "common/random.h"
#include "control/run_state.h"
#include "saver/saver_support.h"
#include "saver/sweep_savers.h"

namespace kiv {

void advance_sweep_colour(int16_t& col) {
  col = i16(col + 1);
  // The index wraps from 15 to 2, so it never reaches 15.
  if (col == 15) col = 2;
}

void pick_shape_values() {
  saver_state& state = the_run.saver_state;
  state.shape_r = rand15();
  state.shape_q = i16(state.shape_r / 15);
}

}  // namespace kiv
