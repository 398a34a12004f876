#include "drawing/ellipse.h"

#include <algorithm>

#include "drawing/arith.h"
#include "drawing/fill.h"
#include "drawing/lines.h"

namespace gfx {

EllipseRows::EllipseRows(int32_t rx, int32_t ry)
    : a2_((2 * int64_t{rx} + 1) * (2 * int64_t{rx} + 1)),
      b2_((2 * int64_t{ry} + 1) * (2 * int64_t{ry} + 1)),
      narrow_(rx < (1 << 14) && ry < (1 << 14)),
      rx_(rx),
      ry_(ry),
      last_width_(rx) {
  restart();
}

void EllipseRows::restart() {
  last_dy_ = 0;
  last_width_ = rx_;
  if (!narrow_ || rx_ == 0) return;
  // At (rx, 0): 4 rx^2 B^2 - (2rx + 1)^2 B^2, one 32 x 32-bit product each.
  const uint64_t b2 = static_cast<uint32_t>(b2_);
  value_ = -static_cast<int64_t>(b2 * static_cast<uint32_t>(4 * rx_ + 1));
  inward_ = static_cast<int64_t>(b2 * static_cast<uint32_t>(8 * rx_ - 4));
}

bool EllipseRows::inside(int64_t x, int64_t dy) const {
  // 4 x^2 B^2 + 4 y^2 A^2 <= A^2 B^2 with A = 2rx + 1, B = 2ry + 1, in 128
  // bits: the largest radii need 2^66. Narrow ellipses (below 2^14, where
  // the sum stays under 2^61) take the same test step by step instead
  // (step_narrow).
  auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
  Wide lhs = wide_sum(wide_times4(wide_product(u(x * x), u(b2_))),
                      wide_times4(wide_product(u(dy * dy), u(a2_))));
  return wide_at_most(lhs, wide_product(u(a2_), u(b2_)));
}

int32_t EllipseRows::step_inward(int32_t x, int32_t dy) const {
  while (x > 0 && !inside(x, dy)) --x;
  return x;
}

int32_t EllipseRows::step_narrow(int32_t dy) {
  auto product = [](int64_t a, uint32_t b) { return uint64_t{static_cast<uint32_t>(a)} * b; };
  // Down from row last_dy_ to dy: 4 A^2 (dy^2 - last^2) more, one
  // multiplication, however many rows lie between.
  const uint32_t rows = static_cast<uint32_t>(dy - last_dy_) * static_cast<uint32_t>(dy + last_dy_);
  value_ += static_cast<int64_t>(4 * product(a2_, rows));
  int32_t x = last_width_;
  const int64_t inward_step = 8 * b2_;
  while (x > 0 && value_ > 0) {
    value_ -= inward_;
    inward_ -= inward_step;
    --x;
  }
  return x;
}

int32_t EllipseRows::find_width(int32_t dy) {
  if (dy < 0) dy = -dy;
  if (dy > ry_) return -1;
  if (dy == last_dy_) return last_width_;
  if (dy < last_dy_) {
    // Asked out of order: start again from row 0, which spans the whole
    // x radius.
    restart();
  }
  last_width_ = narrow_ ? step_narrow(dy) : step_inward(last_width_, dy);
  last_dy_ = dy;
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

namespace {

// Set n pixels from `out` to one colour. The outline's runs are a few pixels
// long: they are stored whole words at a time rather than handed to memset.
void set_pixels(uint8_t* out, uint8_t colour, int32_t n) {
  if (n >= 16) {
    __builtin_memset(out, colour, static_cast<unsigned>(n));
    return;
  }
  uint64_t word = 0x0101010101010101u * colour;
  if (n >= 8) {
    __builtin_memcpy(out, &word, 8);
    __builtin_memcpy(out + n - 8, &word, 8);
  } else if (n >= 4) {
    __builtin_memcpy(out, &word, 4);
    __builtin_memcpy(out + n - 4, &word, 4);
  } else if (n >= 2) {
    __builtin_memcpy(out, &word, 2);
    __builtin_memcpy(out + n - 2, &word, 2);
  } else if (n == 1) {
    *out = colour;
  }
}

// The same through the surface's clipping and its writer, cut to the surface
// once: the outline's two parts and the fill between them split the part of
// the row on it.
uint32_t draw_row_part_clipped(const Surface& surface, const State& state, int32_t row, int32_t x,
                               int32_t a, int32_t b, EllipseRows::Run run) {
  if (row < 0 || row >= surface.height) return 0;
  a = std::max(a, -x);
  b = std::min(b, surface.width - 1 - x);
  if (a > b) return 0;
  // The pieces lie on the surface: a writer takes them as they are.
  auto outline = [&](int32_t from, int32_t to) {
    if (surface.through_writer())
      surface.writer->write_run(row, x + from, x + to, state.colour, 0xFF, true);
    else
      draw_hline(surface, row, x + from, x + to, state.colour);
  };
  // A fill of the drawing colour itself (a wiping black disc) makes the row
  // one run, outline and all.
  if (run.inner == 0 || (state.fill.uniform && uniform_colour(state.fill) == state.colour)) {
    outline(a, b);
  } else {
    int32_t fill_a = std::max(a, 1 - run.inner), fill_b = std::min(b, run.inner - 1);
    if (fill_a <= fill_b) {
      if (surface.through_writer())
        surface.writer->write_run(row, x + fill_a, x + fill_b, state.fill.colour,
                                  state.fill.bits[row & 7], true);
      else
        fill_span(surface, state.fill, row, x + fill_a, x + fill_b);
    }
    if (a <= -run.inner) outline(a, std::min(b, -run.inner));
    if (b >= run.inner) outline(std::max(a, run.inner), b);
  }
  return static_cast<uint32_t>(b - a + 1);
}

// An ellipse less than the surface high whose writer takes mirrored rows
// and whose widths step in 32 bits (below): the widths row after row
// outward, cut to the surface's columns and handed over a few dozen rows a
// call, each for the row above the centre and the one below: each row whole
// in the drawing colour, then, unless the fill is of that colour, the fill
// over the part within the outline.
[[gnu::noinline]] uint32_t fill_mirrored(const Surface& surface, const State& state, int32_t x,
                                         int32_t y, uint32_t a2, uint32_t b2, int32_t rx,
                                         int16_t ry, bool outlined) {
  // The widths stepped as EllipseRows steps them, with no call a row, the
  // test scaled down by the square of the radii's common factor (below). At
  // (width, dy) its value is 4 width^2 b2 + 4 dy^2 a2 - (2rx + 1)^2 b2,
  // inside when not above 0, kept with wrapping (only the step past the
  // last row may leave the range, and it is never tested).
  uint32_t value = 0 - b2 * static_cast<uint32_t>(4 * rx + 1);
  uint32_t inward = b2 * static_cast<uint32_t>(8 * rx - 4), down = 4 * a2;
  auto next_width = [&](int32_t width) __attribute__((always_inline)) {
    while (width > 0 && static_cast<int32_t>(value) > 0) {
      value -= inward;
      inward -= 8 * b2;
      --width;
    }
    value += down;
    down += 8 * a2;
    return width;
  };
  constexpr uint16_t kRows = 32;
  // Per row: the whole row, and the fill within the outline (none where the
  // first pixel lies past the last).
  int16_t whole[2 * kRows], fill[2 * kRows];
  const int32_t last_column = surface.width - 1;
  uint32_t written = 0;
  int32_t width = next_width(rx);
  for (int16_t dy = 0, from = 0; dy <= ry; from = dy) {
    uint16_t count = 0;
    for (; count < kRows && dy <= ry; ++count, ++dy) {
      const int32_t outer = width;
      // The outline spans from one past the next row's width to the edge,
      // the whole of the last row (-1 past it).
      width = dy < ry ? next_width(width) : -1;
      const int32_t lo = std::max(x - outer, 0), hi = std::min(x + outer, last_column);
      // Rows further out are no wider.
      if (lo > hi) {
        dy = static_cast<int16_t>(ry + 1);
        break;
      }
      whole[2 * count] = static_cast<int16_t>(lo);
      whole[2 * count + 1] = static_cast<int16_t>(hi);
      if (!outlined) continue;
      const int32_t inner = std::min(outer, width + 1);
      fill[2 * count] = static_cast<int16_t>(std::max(x + 1 - inner, lo));
      fill[2 * count + 1] = static_cast<int16_t>(std::min(x + inner - 1, hi));
    }
    // An outlined row is written whole in the drawing colour, then the fill
    // over its inner part: fewer calls than three runs apart.
    written += surface.writer->write_mirrored(y, from, whole, count, state.colour, nullptr);
    if (outlined)
      surface.writer->write_mirrored(y, from, fill, count, state.fill.colour, state.fill.bits);
  }
  return written;
}

}  // namespace

uint32_t draw_row_part(const Surface& surface, const State& state, int32_t row, int32_t x,
                       int32_t a, int32_t b, EllipseRows::Run run) {
  if (a > b) return 0;
  if (surface.through_writer() || row < 0 || row >= surface.height || x + a < 0 ||
      x + b >= surface.width)
    return draw_row_part_clipped(surface, state, row, x, a, b, run);
  // Wholly on a surface in memory: the outline's pixels stored directly.
  uint8_t* centre = surface.row(row) + x;
  if (run.inner == 0) {
    set_pixels(centre + a, state.colour, b - a + 1);
    return static_cast<uint32_t>(b - a + 1);
  }
  int32_t fill_a = std::max(a, 1 - run.inner), fill_b = std::min(b, run.inner - 1);
  if (fill_a <= fill_b) {
    if (state.fill.uniform)
      set_pixels(centre + fill_a, uniform_colour(state.fill), fill_b - fill_a + 1);
    else
      fill_span(surface, state.fill, row, x + fill_a, x + fill_b);
  }
  if (a <= -run.inner) set_pixels(centre + a, state.colour, std::min(b, -run.inner) - a + 1);
  if (b >= run.inner) {
    int32_t from = std::max(a, run.inner);
    set_pixels(centre + from, state.colour, b - from + 1);
  }
  return static_cast<uint32_t>(b - a + 1);
}

RowsOnSurface rows_on_surface(int32_t y, int32_t above, int32_t below, int32_t height) {
  // Each sum below is taken only where it cannot overflow 32 bits.
  RowsOnSurface r{1, 0, 1, 0};  // none
  // Above: 0 <= y - dy < height.
  if (y >= 0 && (y < height || y - above < height)) {
    r.above_from = y >= height ? y - height + 1 : 0;
    r.above_to = std::min(above, y);
  }
  // Below: 0 <= y + dy < height, dy >= 1.
  if (y < height - 1 && (y >= 0 || below + y >= 0)) {
    r.below_from = y < 0 ? -y : 1;
    r.below_to = y >= 0                    ? std::min(below, height - 1 - y)
                 : below + y <= height - 1 ? below
                                           : height - 1 - y;
  }
  return r;
}

uint32_t fill_ellipse(const Surface& surface, const State& state, int32_t x, int32_t y, int32_t rx,
                      int32_t ry) {
  rx = rx < 0 ? -rx : rx;
  ry = ry < 0 ? -ry : ry;
  // Wholly left or right of the surface: no row has a pixel on it.
  if (int64_t{x} + rx < 0 || int64_t{x} - rx >= surface.width) return 0;
  // A fill of the drawing colour itself (the wiping black discs, the solid
  // ones): each row one run, the outline's part of it never asked.
  const bool one_colour = state.fill.uniform && uniform_colour(state.fill) == state.colour;
  if (surface.through_writer() && surface.writer->write_mirrored && rx < 23000 &&
      ry < surface.height && -ry <= y && y < surface.height + ry) {
    // The test 4 x^2 B^2 + 4 y^2 A^2 <= A^2 B^2 (A = 2rx + 1, B = 2ry + 1)
    // holds as well with A and B divided by their common factor, which
    // leaves A^2 B^2 below 2^31 for every circle and for ellipses where
    // A B / factor stays below 46 000.
    const uint32_t a = static_cast<uint32_t>(2 * rx + 1), b = static_cast<uint32_t>(2 * ry + 1);
    uint32_t factor = a;
    for (uint32_t q = b; q != 0;) {
      const uint32_t r = factor % q;
      factor = q;
      q = r;
    }
    const uint32_t a_part = a / factor, b_part = b / factor;
    if (a * b_part < 46000)
      return fill_mirrored(surface, state, x, y, a_part * a_part, b_part * b_part, rx,
                           static_cast<int16_t>(ry), !one_colour);
  }
  EllipseRows rows(rx, ry);
  uint32_t written = 0;
  // The run of the last row, cut to the surface once for the row above the
  // centre and the one below.
  int32_t run_dy = -1, a = 0, b = -1;
  // Taken inline where it is visited: a call a row costs as much as the row.
  auto draw_row = [&](int32_t dy, int32_t row, int32_t) __attribute__((always_inline)) {
    if (!one_colour || kWriterOnly) {
      EllipseRows::Run run = rows.outline_run(dy);
      written += draw_row_part(surface, state, row, x, -run.outer, run.outer, run);
      return;
    }
    if (dy != run_dy) {
      const int32_t w = rows.half_width(dy);
      run_dy = dy;
      a = std::max(x - w, 0);
      b = std::min(x + w, surface.width - 1);
    }
    if (a > b) return;
    if (surface.through_writer())
      surface.writer->write_run(row, a, b, state.colour, 0xFF, true);
    else
      __builtin_memset(surface.row(row) + a, state.colour, static_cast<unsigned>(b - a + 1));
    written += static_cast<uint32_t>(b - a + 1);
  };
  for_each_row_outward(y, ry, ry, surface.height, draw_row);
  return written;
}

}  // namespace gfx
