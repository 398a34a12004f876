/*
 * Fills the run state's screen geometry and user fill pattern, and blanks a fixed 800 by 600 area
 * in black.
 */
#include "screen/screen_geom.h"

#include "control/run_state.h"
#include "platform/graphics.h"

namespace kiv {

void fill_screen_geom() {
  screen_geom& g = the_run.screen_geom;
  g.maxy = getmaxy();
  g.maxx = getmaxx();
  // Halves truncate: a largest x of 639 gives midx 319.
  g.midy = static_cast<int16_t>(g.maxy / 2);
  g.midx = static_cast<int16_t>(g.maxx / 2);
}

void clear_screen() {
  setcolor(0);
  setfillstyle(SOLID_FILL, 0);
  bar(0, 0, 800, 600);
}

void setup_user_pattern() {
  constexpr uint8_t kPattern[8] = {0xFA, 0x77, 0xBF, 0x7F, 0xF8, 0x77, 0xDD, 0xFF};
  for (int i = 0; i < 8; ++i) the_run.user_pattern[i] = kPattern[i];
}

}  // namespace kiv
