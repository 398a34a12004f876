// Ellipses and circles: which pixels lie inside, row by row, and the filled,
// outlined ellipse.
#pragma once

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
  int32_t half_width(int32_t dy);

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
  bool inside(int64_t x, int64_t dy) const;
  // The half width of row dy, stepping inward from a width known not to be
  // smaller.
  int32_t step_inward(int32_t x, int32_t dy) const;
  int64_t a2_, b2_;  // (2rx + 1)^2 and (2ry + 1)^2
  bool narrow_;      // the sums fit 64 bits
  int32_t rx_, ry_;
  int32_t last_dy_ = 0, last_width_;
  int32_t run_dy_ = -1;  // the row of run_, the last outline run given
  Run run_{0, 0};
};

// Visit the rows y - dy and y + dy (dy = 0..radius) that lie on a surface
// `height` rows high, outward from the centre: visit(dy, row, sign), sign -1
// above the centre and +1 below (the centre row once, as -1). A centre
// above or below the surface starts at the first row on it.
template <class Visit>
void for_each_row_outward(int32_t y, int32_t radius, int32_t height, Visit visit) {
  const int64_t first = y < 0 ? -int64_t{y} : y >= height ? int64_t{y} - height + 1 : 0;
  for (int32_t dy = first > radius ? radius + 1 : static_cast<int32_t>(first); dy <= radius; ++dy) {
    if (y - dy < 0 && y + dy >= height) return;
    if (y - dy >= 0 && y - dy < height) visit(dy, y - dy, -1);
    if (dy > 0 && y + dy >= 0 && y + dy < height) visit(dy, y + dy, 1);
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
