#include "drawing/pie.h"

#include <algorithm>

#include "drawing/arith.h"
#include "drawing/ellipse.h"
#include "drawing/lines.h"

namespace gfx {
namespace {

// Add lo..hi to the runs if the sweep holds it, joining a run that ends
// just before.
void add_segment(RowRuns& runs, int32_t lo, int32_t hi, bool held) {
  if (!held || lo > hi) return;
  if (runs.count > 0 && runs.x1[runs.count - 1] == lo - 1) {
    runs.x1[runs.count - 1] = hi;
    return;
  }
  runs.x0[runs.count] = lo;
  runs.x1[runs.count] = hi;
  ++runs.count;
}

// The runs within lo..hi, where both edge tests are monotone: at most three
// pieces, cut where either edge test changes.
void add_range(RowRuns& runs, const Sweep& sweep, int64_t py, int32_t lo, int32_t hi) {
  if (lo > hi) return;
  int32_t cuts[2];
  int32_t n = 0;
  if (!sweep.whole()) {
    if (edge_cut(sweep.first, py, lo, hi, cuts[n])) ++n;
    if (sweep.end != 360 && edge_cut(sweep.last, py, lo, hi, cuts[n])) ++n;
  }
  if (n == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  int32_t from = lo;
  for (int32_t i = 0; i < n; ++i) {
    add_segment(runs, from, cuts[i] - 1, sweep.holds(from, py));
    from = cuts[i];
  }
  add_segment(runs, from, hi, sweep.holds(from, py));
}

// Draw the part a..b of a slice's row (x relative to the centre): inside
// the outline run in the fill, on it in the drawing colour.
uint32_t draw_pie_run(const Surface& surface, const State& state, int32_t row, int32_t x, int32_t a,
                      int32_t b, EllipseRows::Run run) {
  if (run.inner == 0) return draw_hline(surface, row, x + a, x + b, state.colour);
  uint32_t written = 0;
  int32_t fill_a = std::max(a, 1 - run.inner), fill_b = std::min(b, run.inner - 1);
  if (fill_a <= fill_b) written += fill_span(surface, state.fill, row, x + fill_a, x + fill_b);
  if (a <= -run.inner)
    written += draw_hline(surface, row, x + a, x + std::min(b, -run.inner), state.colour);
  if (b >= run.inner)
    written += draw_hline(surface, row, x + std::max(a, run.inner), x + b, state.colour);
  return written;
}

}  // namespace

RowRuns pie_row(const Sweep& sweep, int32_t dy, int32_t half_width) {
  RowRuns runs;
  if (sweep.empty || half_width < 0) return runs;
  int64_t py = -int64_t{dy};
  if (py != 0) {
    add_range(runs, sweep, py, -half_width, half_width);
  } else {
    // The centre row: the tests are constant on each side of the centre.
    add_range(runs, sweep, 0, -half_width, -1);
    add_range(runs, sweep, 0, 0, 0);
    add_range(runs, sweep, 0, 1, half_width);
  }
  return runs;
}

Point radius_end(int32_t x, int32_t y, int32_t radius, int32_t degrees) {
  Direction d = direction_of(degrees);
  return {x + static_cast<int32_t>(round_div(int64_t{radius} * d.c, kUnit)),
          y - static_cast<int32_t>(round_div(int64_t{radius} * d.s, kUnit))};
}

uint32_t pie_slice(const Surface& surface, const State& state, int32_t x, int32_t y, int32_t start,
                   int32_t end, int32_t radius) {
  radius = radius < 0 ? -radius : radius;
  Sweep sweep = make_sweep(start, end);
  uint32_t written = 0;
  // Row by row, the slice's runs split into the disc's inside (the fill) and
  // its outline (the arc, in the drawing colour): every pixel written once.
  if (!sweep.empty) {
    EllipseRows rows(radius, radius);
    for_each_row_outward(y, radius, surface.height, [&](int32_t dy, int32_t row, int32_t sign) {
      EllipseRows::Run run = rows.outline_run(dy);
      RowRuns runs = pie_row(sweep, sign * dy, run.outer);
      for (int32_t i = 0; i < runs.count; ++i)
        written += draw_pie_run(surface, state, row, x, runs.x0[i], runs.x1[i], run);
    });
  }
  // The radii: one when the slice is empty or the whole disc.
  Point a = radius_end(x, y, radius, start);
  written += draw_line(surface, x, y, a.x, a.y, state.colour);
  if (!sweep.empty && !sweep.whole()) {
    Point b = radius_end(x, y, radius, end);
    written += draw_line(surface, x, y, b.x, b.y, state.colour);
  }
  return written;
}

}  // namespace gfx
