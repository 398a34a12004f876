/*
 * Sets the savers' shared starting values: one draw becomes the seed, the generator restarts from
 * it, and the next draw gives the shape values.
 */
#include "saver/saver_state.h"

#include "common/random.h"
#include "control/run_state.h"

namespace kiv {

void saver_state_init() {
  saver_state& s = the_run.saver_state;
  s.seed = random(32767);  // 345 from the generator's initial state
  seed_rand15(static_cast<uint16_t>(s.seed));
  s.shape_r = rand15();
  s.shape_q = static_cast<int16_t>(s.shape_r / 15);
  s.next_saver = 0;
  s.char_code = 0;
}

}  // namespace kiv
