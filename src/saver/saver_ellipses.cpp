/*
 * Draws up to 129 rounds of three solid ellipses at random points, with the colour index running
 * 3..13 and then 2..13 again, and returns true as soon as a key is waiting before a round.
 */
#include "common/keyboard.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_sequence.h"
#include "saver/saver_support.h"
#include "saver/scatter_savers.h"

namespace kiv {

// Pile up 129 trios of solid ellipses, the third one growing with the colour.
bool saver_ellipses() {
  const screen_geom& g = the_run.screen_geom;
  int16_t col = 2;
  for (int16_t i = 1; i < 130; ++i) {
    col = i16(col + 1);
    if (col == 14) col = 2;
    if (key_code_waiting()) return true;

    saver_point p = random_point(i16(g.maxx - 20), i16(g.maxy - 20));
    set_solid(col);
    fillellipse(p.x, p.y, 10, 12);

    p = random_point(i16(g.maxx - 30), i16(g.maxy - 30));
    set_solid(i16(col - 1));
    fillellipse(p.x, p.y, 5, 6);

    p = random_point(g.maxx, g.maxy);
    set_solid(i16(col + 1));
    // The radius 10 * col grows from 20 at col 2 to 130 at col 13, in colour col + 1.
    fillellipse(p.x, p.y, i16(10 * col), i16(10 * col));

    pc::wait_ms(600);
  }
  return false;
}

}  // namespace kiv
