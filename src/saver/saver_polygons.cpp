#include "common/keyboard.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "saver/saver_sequence.h"
#include "saver/saver_support.h"
#include "saver/sweep_savers.h"

namespace kiv {
namespace {

// Five points P0..P4 as the x, y pairs fillpoly takes; each polygon rewrites
// some of them and keeps the rest from the polygon before.
struct polygon_points {
  int16_t xy[10] = {};
  void set(int i, int16_t x, int16_t y) {
    xy[2 * i] = x;
    xy[2 * i + 1] = y;
  }
  void close() { set(4, xy[0], xy[1]); }  // P4 = P0
};

// Four polygons of one step; new shape values after the first.
void polygon_step(polygon_points& p, int16_t d, int16_t col) {
  const saver_state& state = the_run.saver_state;
  int16_t r = state.shape_r;
  int16_t q = state.shape_q;
  p.set(0, col, i16(r / (2 * col)));
  p.set(1, i16(400 - q / 3), 15);
  p.set(2, i16(r / 2 + 5 * col), i16(d / 4 + col));
  setfillstyle(i16(col + 1), i16(col + 1));
  fillpoly(3, p.xy);
  pc::wait_ms(600);

  pick_shape_values();
  r = state.shape_r;
  q = state.shape_q;
  p.set(0, col, i16(q / 2));
  p.set(1, i16(400 - 9 * col), i16(3 * col + 10));
  p.set(2, i16(600 - r / 4), i16(4 * col));
  p.set(3, i16(d / col), i16(d / 2));
  p.close();
  pc::wait_ms(600);
  setfillstyle(i16(col - 1), i16(col - 1));
  fillpoly(5, p.xy);

  p.set(0, i16(2 * col), i16(q / 3));
  p.set(1, i16(400 - q), 45);
  p.set(2, i16(r / 5 + 3 * col), i16(4 * q));
  p.xy[6] = i16(d / 2);  // P3's x
  setfillstyle(col, col);
  fillpoly(3, p.xy);
  pc::wait_ms(600);

  setfillstyle(i16(col - 1), i16(col - 1));
  p.xy[2] = i16(r / 10);  // P1's x
  p.xy[7] = i16(d / 4);   // P3's y
  p.close();
  fillpoly(5, p.xy);
  pc::wait_ms(600);
}

}  // namespace

// Sweep d from 200 to 320 in steps of 12, four polygons a step; the last
// step first shows the counter pages. Pattern numbers follow the colour
// index, so the library refuses those above 11.
bool saver_polygons() {
  polygon_points points;
  int16_t col = 2;
  for (int16_t d = 200; d < 321; d = i16(d + 12)) {
    advance_sweep_colour(col);
    setcolor(col);
    if (d == 320 && counter_pages(col)) return true;
    if (key_code_waiting()) return true;
    polygon_step(points, d, col);
    setcolor(col);
    pc::wait_ms(500);
    pick_shape_values();
  }
  return false;
}

}  // namespace kiv
