#include "common/keyboard.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_sequence.h"
#include "saver/saver_support.h"
#include "saver/scatter_savers.h"

namespace kiv {
namespace {

constexpr int16_t kPixels = 15000;
constexpr int16_t kStepsPerBurst = 500;

// One ellipse filled with the user pattern in colour `fill`.
void patterned_ellipse(saver_point p, int16_t outline, int16_t fill, int16_t rx, int16_t ry) {
  setcolor(outline);
  setfillpattern(the_run.user_pattern, fill);
  fillellipse(p.x, p.y, rx, ry);
}

// Three patterned ellipses, then a fresh current point.
void patterned_group(int16_t col, saver_point& current) {
  const screen_geom& g = the_run.screen_geom;
  current = random_point(i16(g.maxx - 20), i16(g.maxy - 20));
  patterned_ellipse(current, col, col, 6, 7);
  pc::wait_ms(200);

  current = random_point(i16(g.maxx - 30), i16(g.maxy - 30));
  patterned_ellipse(current, i16(col - 1), col, 3, 4);
  pc::wait_ms(200);

  current = random_point(g.maxx, g.maxy);
  patterned_ellipse(current, i16(col + 1), col, col, col);

  current = random_point(i16(g.maxx - 20), i16(g.maxy - 20));
  pc::wait_ms(100);
}

// A black ellipse that wipes part of the field.
void eraser(saver_point p, int16_t rx, int16_t ry) {
  set_solid(0);
  fillellipse(p.x, p.y, rx, ry);
}

// Three black erasers, the first at the current point.
void erasers(saver_point& current) {
  const screen_geom& g = the_run.screen_geom;
  eraser(current, 90, 80);
  current = random_point(i16(g.maxx - 20), i16(g.maxy - 20));
  pc::wait_ms(200);
  eraser(current, 60, 70);
  current = random_point(i16(g.maxx - 20), i16(g.maxy - 20));
  pc::wait_ms(200);
  eraser(current, 80, 50);
}

}  // namespace

// Scatter 15000 pixels of random colours; every 500 steps a burst of black
// erasers, every second burst led by a patterned group. The generator starts
// again from the saver seed, so every cycle from here on draws alike.
bool saver_stars() {
  const screen_geom& g = the_run.screen_geom;
  seed_rand15(static_cast<uint16_t>(the_run.saver_state.seed));
  int16_t steps = 0;   // since the last burst
  int16_t bursts = 0;  // since the last patterned group
  int16_t col = 2;
  saver_point current;
  for (int16_t pixels = 0; pixels < kPixels; ++pixels) {
    if (key_code_waiting()) return true;
    steps = i16(steps + 1);
    if (steps == kStepsPerBurst) {
      bursts = i16(bursts + 1);
      steps = 0;
      if (col > 14) col = 2;
      if (key_code_waiting()) return true;
      if (bursts == 2) {
        patterned_group(col, current);
        bursts = 0;
      }
      erasers(current);
      col = i16(col + 1);
    }
    current = random_point(g.maxx, g.maxy);
    int16_t colour = random(17);
    pc::wait_ms(2);
    putpixel(current.x, current.y, colour);
  }
  return false;
}

}  // namespace kiv
