#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_support.h"
#include "saver/scatter_savers.h"

namespace kiv {

// Drop 339 discs of radius 25 in colours 2..15, 1, 2, ... over the screen.
void saver_discs() {
  const screen_geom& g = the_run.screen_geom;
  int16_t col = 2;
  for (int16_t i = 1; i < 340; ++i) {
    saver_point p = random_point(g.maxx, g.maxy);
    pc::wait_ms(1);
    set_solid(col);
    col = i16(col + 1);
    if (col == 16) col = 1;
    fillellipse(p.x, p.y, 25, 25);
  }
}

}  // namespace kiv
