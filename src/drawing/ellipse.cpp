#include "drawing/ellipse.h"

#include <algorithm>

#include "drawing/arith.h"
#include "drawing/lines.h"

namespace gfx {

EllipseRows::EllipseRows(int32_t rx, int32_t ry)
    : a2_((2 * int64_t{rx} + 1) * (2 * int64_t{rx} + 1)),
      b2_((2 * int64_t{ry} + 1) * (2 * int64_t{ry} + 1)),
      narrow_(rx < (1 << 14) && ry < (1 << 14)),
      rx_(rx),
      ry_(ry),
      last_width_(rx) {}

bool EllipseRows::inside(int64_t x, int64_t dy) const {
  // 4 x^2 B^2 + 4 y^2 A^2 <= A^2 B^2 with A = 2rx + 1, B = 2ry + 1. Below
  // 2^14 every term stays under 2^61; the largest radii need 2^66.
  if (narrow_) return 4 * x * x * b2_ + 4 * dy * dy * a2_ <= a2_ * b2_;
  auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
  Wide lhs = wide_sum(wide_times4(wide_product(u(x * x), u(b2_))),
                      wide_times4(wide_product(u(dy * dy), u(a2_))));
  return wide_at_most(lhs, wide_product(u(a2_), u(b2_)));
}

int32_t EllipseRows::step_inward(int32_t x, int32_t dy) const {
  while (x > 0 && !inside(x, dy)) --x;
  return x;
}

int32_t EllipseRows::half_width(int32_t dy) {
  if (dy < 0) dy = -dy;
  if (dy > ry_) return -1;
  if (dy == last_dy_) return last_width_;
  // Row 0 spans the whole x radius; asked out of order, start from there.
  int32_t from = dy < last_dy_ ? rx_ : last_width_;
  last_dy_ = dy;
  last_width_ = step_inward(from, dy);
  return last_width_;
}

EllipseRows::Run EllipseRows::outline_run(int32_t dy) {
  if (dy == run_dy_) return run_;  // the same row above and below the centre
  int32_t outer = half_width(dy);
  // Moving on to the next row now leaves it ready for the next call.
  run_ = dy >= ry_ ? Run{0, outer} : Run{std::min(outer, half_width(dy + 1) + 1), outer};
  run_dy_ = dy;
  return run_;
}

uint32_t fill_ellipse(const Surface& surface, const State& state, int32_t x, int32_t y, int32_t rx,
                      int32_t ry) {
  rx = rx < 0 ? -rx : rx;
  ry = ry < 0 ? -ry : ry;
  EllipseRows rows(rx, ry);
  uint32_t written = 0;
  for_each_row_outward(y, ry, surface.height, [&](int32_t dy, int32_t row, int32_t) {
    EllipseRows::Run run = rows.outline_run(dy);
    if (run.inner > 0) {
      written += fill_span(surface, state.fill, row, x - run.inner + 1, x + run.inner - 1);
      written += draw_hline(surface, row, x - run.outer, x - run.inner, state.colour);
      written += draw_hline(surface, row, x + run.inner, x + run.outer, state.colour);
    } else {
      written += draw_hline(surface, row, x - run.outer, x + run.outer, state.colour);
    }
  });
  return written;
}

}  // namespace gfx
