// Ellipses and circles: which pixels lie inside, row by row, and the filled,
// outlined ellipse.
#pragma once

#include <algorithm>
#include <cstdint>

#include "drawing/state.h"
#include "drawing/surface.h"

namespace gfx {

// The half widths of an ellipse with radii rx, ry >= 0, row by row. Pixel
// (x, y) about the centre is inside when (x / (rx + 1/2))^2 + (y / (ry + 1/2))^2
// <= 1: a radius r spans 2r + 1 pixels, and a circle's top is a short flat run.
class EllipseRows {
 public:
  EllipseRows(int32_t rx, int32_t ry);
  // The largest |x| inside on row |dy| <= ry. Cheapest when asked for rows
  // in increasing order, as it then only ever steps inward.
  int32_t half_width(int32_t dy) { return dy == last_dy_ ? last_width_ : find_width(dy); }

  // The outline's part of row dy (0 <= dy <= ry) in one quadrant: the pixels
  // from `inner` to `outer`, the last pixels inside before the row above or
  // below runs out. Rows that step by several pixels get a run, so the
  // outline has no gaps; the extreme rows are outline throughout. Meant to
  // be asked row after row outward, each row as often as needed.
  struct Run {
    int32_t inner, outer;
  };
  Run outline_run(int32_t dy);

 private:
  int32_t find_width(int32_t dy);
  // Back to row 0, which spans the whole x radius.
  void restart();
  bool inside(int64_t x, int64_t dy) const;
  // The half width of row dy, stepping inward from a width known not to be
  // smaller.
  int32_t step_inward(int32_t x, int32_t dy) const;
  // The same for narrow ellipses, from the last row found: the test's value
  // is carried from pixel to pixel by additions alone.
  int32_t step_narrow(int32_t dy);
  int64_t a2_, b2_;  // (2rx + 1)^2 and (2ry + 1)^2
  bool narrow_;      // the sums fit 64 bits
  int32_t rx_, ry_;
  int32_t last_dy_ = 0, last_width_;
  // For narrow ellipses, at (last_width_, last_dy_): the test's value
  // 4 x^2 B^2 + 4 y^2 A^2 - A^2 B^2 (inside when <= 0) and what one step
  // inward takes off it, 4 B^2 (2x - 1).
  int64_t value_ = 0, inward_ = 0;
  int32_t run_dy_ = -1;  // the row of run_, the last outline run given
  Run run_{0, 0};
};

// The rows y - dy (dy = 0..above) and y + dy (dy = 1..below) that lie on a
// surface `height` rows high: dy from above_from to above_to above the
// centre and from below_from to below_to below it (an empty range on a side
// with none).
struct RowsOnSurface {
  int32_t above_from, above_to, below_from, below_to;
};
RowsOnSurface rows_on_surface(int32_t y, int32_t above, int32_t below, int32_t height);

// Visit those rows outward from the centre: visit(dy, row, sign), sign -1
// above the centre and +1 below (the centre row once, as -1). Rows off the
// surface are passed over in one step.
template <class Visit>
void for_each_row_outward(int32_t y, int32_t above, int32_t below, int32_t height, Visit visit) {
  const RowsOnSurface r = rows_on_surface(y, above, below, height);
  const int32_t to = std::max(r.above_to, r.below_to);
  for (int32_t dy = std::min(r.above_from, r.below_from); dy <= to; ++dy) {
    if (dy > r.above_to && dy < r.below_from) dy = r.below_from;
    if (dy > r.below_to && dy < r.above_from) dy = r.above_from;
    if (dy >= r.above_from && dy <= r.above_to) visit(dy, y - dy, -1);
    if (dy >= r.below_from && dy <= r.below_to) visit(dy, y + dy, 1);
  }
}

// Draw pixels a..b of row `row` of a filled, outlined ellipse centred on
// column x (a and b relative to x), `run` being the outline's part of the
// row: inside the run in the fill, on it in the drawing colour, each pixel
// once. Clipped to the surface.
uint32_t draw_row_part(const Surface& surface, const State& state, int32_t row, int32_t x,
                       int32_t a, int32_t b, EllipseRows::Run run);

// An ellipse filled with the fill and outlined in the drawing colour; the
// outline pixels are written once, in the drawing colour only.
uint32_t fill_ellipse(const Surface& surface, const State& state, int32_t x, int32_t y, int32_t rx,
                      int32_t ry);

}  // namespace gfx
