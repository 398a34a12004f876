#include "common/keyboard.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_sequence.h"
#include "saver/saver_support.h"
#include "saver/sweep_savers.h"

namespace kiv {
namespace {

// A hatched pie slice outlined in `outline` and filled in `fill`.
void hatched_pie(int16_t outline, int16_t fill, int16_t x, int16_t y, int16_t end_angle,
                 int16_t radius) {
  setcolor(outline);
  setfillstyle(HATCH_FILL, fill);
  pieslice(x, y, 25, end_angle, radius);
}

}  // namespace

// Sweep d from 200 to 590 in steps of 10, three hatched pies a step. Reads
// the shape values but never draws new ones.
bool saver_pies() {
  int16_t col = 2;
  for (int16_t d = 200; d < 600; d = i16(d + 10)) {
    advance_sweep_colour(col);
    if (key_code_waiting()) return true;
    const int16_t r = the_run.saver_state.shape_r;
    const int16_t q = the_run.saver_state.shape_q;
    hatched_pie(15, col, i16(610 - d), i16(20 * col), i16(d / 2), i16(610 - d));
    hatched_pie(14, i16(col - 1), i16(r / 3 + 250), i16(d / col), i16(q + 280), i16(d / 2));
    hatched_pie(1, i16(col + 1), i16(d / col), i16(d + q), 360, d);
    pc::wait_ms(300);
  }
  return false;
}

}  // namespace kiv
