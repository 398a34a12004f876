#include "saver/help_screen.h"

#include "common/keyboard.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_support.h"

namespace kiv {
namespace {

// A solid bar in `colour`, without touching the drawing colour.
void solid_bar(int16_t colour, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  setfillstyle(SOLID_FILL, colour);
  bar(left, top, right, bottom);
}

}  // namespace

// Draw the side bars last, so that they own the corners.
void draw_help_frame() {
  const screen_geom& g = the_run.screen_geom;
  const int16_t right = i16(g.maxx - 10);
  const int16_t bottom = i16(g.maxy - 10);
  solid_bar(1, 10, 10, right, 30);
  solid_bar(4, 10, i16(g.maxy - 30), right, bottom);
  solid_bar(2, 10, 10, 30, bottom);
  solid_bar(14, i16(g.maxx - 30), 10, right, bottom);
}

// Show the frame and the usage text until a key is read; the key is
// consumed. Unlike the savers' test, a break entry ends the wait too.
void show_help_screen() {
  draw_help_frame();
  setcolor(14);
  draw_usage_text();
  pc::wait_seconds(2);
  while (!key_entry_waiting()) pc::wait_ms(500);
  pc::bios_key_read();
}

}  // namespace kiv
