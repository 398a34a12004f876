#include "common/keyboard.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_sequence.h"
#include "saver/saver_support.h"
#include "saver/sweep_savers.h"

namespace kiv {

// Sweep d from 200 to 596 in steps of 4, five bars a step, new shape values
// after each. The colour index doubles as the fill pattern number, so the
// library refuses it from 12 on and the bar keeps the fill before.
bool saver_bars() {
  int16_t col = 2;
  for (int16_t d = 200; d < 600; d = i16(d + 4)) {
    advance_sweep_colour(col);
    if (key_code_waiting()) return true;
    if (d == 340) {  // the whole screen turns red under the later bars
      setfillstyle(SOLID_FILL, 4);
      bar(0, 0, 800, 600);
    }
    const int16_t q = the_run.saver_state.shape_q;
    const int16_t bottom = i16(q + d / 2);
    setcolor(col);

    setfillstyle(col, col);
    bar(i16(2 * col), col, i16(d - 150), bottom);

    setfillstyle(col, i16(col + 1));
    bar(i16(10 * col), 300, i16(d - 50), bottom);
    pc::wait_ms(700);

    setfillstyle(i16(col - 1), i16(col - 1));
    bar(d, col, 600, bottom);
    pc::wait_ms(700);
    setcolor(i16(col + 1));

    bar(i16(15 * col), 100, i16(600 - d / 50), i16(q / 3));  // keeps the fill before

    setfillstyle(i16(col - 1), i16(col - 1));
    bar(i16(2 * col), col, i16(d - 150), bottom);
    pc::wait_ms(700);

    pick_shape_values();
  }
  return false;
}

}  // namespace kiv
