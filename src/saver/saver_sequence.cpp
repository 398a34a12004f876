#include "saver/saver_sequence.h"

#include "control/run_state.h"
#include "platform/pc.h"
#include "probe/mouse.h"
#include "saver/help_screen.h"
#include "saver/scatter_savers.h"
#include "saver/sweep_savers.h"
#include "screen/screen_geom.h"

namespace kiv {
namespace {

// Run the saver next in the cycle; true when a key stopped it.
bool run_next_saver() {
  saver_state& state = the_run.saver_state;
  state.next_saver = static_cast<int16_t>(state.next_saver + 1);
  switch (state.next_saver) {
    case 1:
      return saver_stars();
    case 2:
      return saver_pies();
    case 3:
      return saver_bars();
    case 4:
      return saver_polygons();
    default:
      state.next_saver = 0;
      return saver_ellipses();
  }
}

}  // namespace

// Run the opening saver, the help screen when asked for, then the cycle.
void run_screen_savers(bool help_requested) {
  saver_discs();
  clear_screen();
  if (help_requested) {
    show_help_screen();
    return;
  }
  for (;;) {
    clear_screen();
    mouse_hide();
    if (run_next_saver()) return;
  }
}

}  // namespace kiv
