#include "drawing/polygon.h"

#include <algorithm>

#include "drawing/arith.h"
#include "drawing/lines.h"

namespace gfx {
namespace {

// An edge going down from row `top` to row `bottom` (the lower row not its
// own), with where it crosses the current row: x = q + r / den exactly,
// 0 <= r < den, stepped from row to row without dividing. The points are
// 16-bit, so den, r and every crossing between the ends fit 32 bits; only
// the first crossing's numerator needs 64.
struct Edge {
  int32_t top, bottom;
  int32_t q, r, den;
  int32_t step_q, step_r;

  void start_at(int32_t x0, int32_t y0, int32_t x1, int32_t y) {
    den = bottom - top;
    const int32_t dx = x1 - x0;
    const int64_t num = int64_t{x0} * den + int64_t{y - y0} * dx;
    q = static_cast<int32_t>(floor_div(num, den));
    r = static_cast<int32_t>(num - int64_t{q} * den);
    step_q = floor_div32(dx, den);
    step_r = dx - step_q * den;
  }
  // The crossing (q, r) moved a row down; the loop of two crossings keeps
  // its own copies, which may stay in registers.
  [[gnu::always_inline]] void step(int32_t& at_q, int32_t& at_r) const {
    at_q += step_q;
    at_r += step_r;
    if (at_r >= den) {
      at_r -= den;
      ++at_q;
    }
  }
  // 2x rounded up to an odd number when x is not whole: sorting by it
  // orders the crossings as finely as the pixels need, and it gives the
  // first pixel at or right of x and the last at or left of it.
  static int32_t key(int32_t at_q, int32_t at_r) { return 2 * at_q + (at_r != 0 ? 1 : 0); }
  int32_t key() const { return key(q, r); }
};

// The fill's runs of rows, cut to the surface's columns: handed to a writer
// that takes rows many at a time (the only kind a writer-only build has) a
// few dozen a call, else one by one.
template <bool kBatched>
class Runs {
 public:
  Runs(const Surface& surface, const Fill& fill) : surface_(surface), fill_(fill) {}

  [[gnu::always_inline]] void add(int32_t y, int32_t left, int32_t right) {
    if constexpr (!kBatched) {
      written_ += fill_span(surface_, fill_, y, left, right);
      return;
    }
    left = std::max(left, 0);
    right = std::min(right, surface_.width - 1);
    if (left > right) return;
    if (count_ == kBatch) flush();
    int16_t* run = runs_ + 3 * count_++;
    run[0] = static_cast<int16_t>(y);
    run[1] = static_cast<int16_t>(left);
    run[2] = static_cast<int16_t>(right);
  }
  uint32_t finish() {
    flush();
    return written_;
  }

 private:
  static constexpr uint16_t kBatch = 32;
  void flush() {
    if (kBatched && count_ > 0)
      written_ += surface_.writer->write_rows(runs_, count_, fill_.colour, fill_.bits);
    count_ = 0;
  }

  const Surface& surface_;
  const Fill& fill_;
  uint16_t count_ = 0;
  uint32_t written_ = 0;
  int16_t runs_[3 * kBatch];
};

// Rows y..end-1, which cross the edges a and b alone (a convex polygon, most
// rows of any other): no sort, the run from the first pixel at or right of
// the left crossing to the last at or left of the right one.
template <bool kBatched>
[[gnu::noinline]] void fill_two(Runs<kBatched>& runs, Edge& a, Edge& b, int32_t y, int32_t end) {
  int32_t qa = a.q, ra = a.r, qb = b.q, rb = b.r;
  for (; y < end; ++y) {
    const int32_t left = std::min(qa + (ra != 0 ? 1 : 0), qb + (rb != 0 ? 1 : 0));
    const int32_t right = std::max(qa, qb);
    a.step(qa, ra);
    b.step(qb, rb);
    if (left <= right) runs.add(y, left, right);
  }
  a.q = qa;
  a.r = ra;
  b.q = qb;
  b.r = rb;
}

// Rows first_row..last_row of the fill: where each crosses the edges, in
// order, and the runs between the first and second crossing, the third and
// fourth, and so on.
template <bool kBatched>
uint32_t fill_rows(const Surface& surface, const Fill& fill, Edge* edges, int32_t edge_count,
                   int32_t first_row, int32_t last_row) {
  int32_t keys[kMaxPolygonPoints];
  // The edges crossing the current row, found again only at the rows where
  // an edge starts or ends.
  Edge* active[kMaxPolygonPoints];
  int32_t active_count = 0;
  Runs<kBatched> runs(surface, fill);
  for (int32_t y = first_row, change = first_row; y <= last_row;) {
    if (y == change) {
      active_count = 0;
      change = last_row + 1;
      for (int32_t i = 0; i < edge_count; ++i) {
        Edge& e = edges[i];
        if (y < e.top) {
          change = std::min(change, e.top);
        } else if (y < e.bottom) {
          active[active_count++] = &e;
          change = std::min(change, e.bottom);
        }
      }
    }
    if (active_count == 2) {
      fill_two(runs, *active[0], *active[1], y, change);
      y = change;
      continue;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < active_count; ++i) {
      Edge& e = *active[i];
      int32_t key = e.key();
      int32_t at = n++;
      while (at > 0 && key < keys[at - 1]) {
        keys[at] = keys[at - 1];
        --at;
      }
      keys[at] = key;
      e.step(e.q, e.r);
    }
    for (int32_t i = 0; i + 1 < n; i += 2) {
      const int32_t left = (keys[i] + 1) >> 1, right = keys[i + 1] >> 1;
      if (left <= right) runs.add(y, left, right);
    }
    ++y;
  }
  return runs.finish();
}

}  // namespace

uint32_t fill_polygon(const Surface& surface, const State& state, int32_t count,
                      const int16_t* points) {
  if (count <= 0 || count > kMaxPolygonPoints || points == nullptr) return 0;
  // Point i's x and y, and the index of the point after it.
  auto px = [&](int32_t i) { return int32_t{points[2 * i]}; };
  auto py = [&](int32_t i) { return int32_t{points[2 * i + 1]}; };
  auto after = [&](int32_t i) { return i + 1 == count ? 0 : i + 1; };

  // Each edge holds its upper end's row and not its lower end's, so a
  // vertex is counted once where the outline passes through it and twice
  // or not at all where it turns back. Flat edges cross no row, nor do
  // edges wholly above or below the surface.
  Edge edges[kMaxPolygonPoints];
  int32_t edge_count = 0;
  int32_t first_row = 0x7FFFFFFF, last_row = -1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t x0 = px(i), y0 = py(i), x1 = px(after(i)), y1 = py(after(i));
    if (y0 == y1) continue;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    if (y1 <= 0 || y0 >= surface.height) continue;
    Edge& e = edges[edge_count++];
    e.top = y0;
    e.bottom = y1;
    e.start_at(x0, y0, x1, std::max(y0, 0));
    first_row = std::min(first_row, std::max(y0, 0));
    last_row = std::max(last_row, std::min(y1 - 1, surface.height - 1));
  }

  // Whether the writer takes rows many at a time, decided once.
  uint32_t written = 0;
  if (kWriterOnly || (surface.through_writer() && surface.writer->write_rows))
    written = fill_rows<true>(surface, state.fill, edges, edge_count, first_row, last_row);
  else if constexpr (!kWriterOnly)
    written = fill_rows<false>(surface, state.fill, edges, edge_count, first_row, last_row);
  for (int32_t i = 0; i < count; ++i)
    written += draw_line(surface, px(i), py(i), px(after(i)), py(after(i)), state.colour);
  return written;
}

}  // namespace gfx
