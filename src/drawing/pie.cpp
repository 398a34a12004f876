#include "drawing/pie.h"

#include <algorithm>
#include <cstddef>

#include "drawing/arith.h"
#include "drawing/ellipse.h"
#include "drawing/fill.h"
#include "drawing/lines.h"

namespace gfx {
namespace {

// Add lo..hi to the runs, joining a run that ends just before.
template <class Int>
void add_segment(RowRuns& runs, Int lo, Int hi) {
  if (lo > hi) return;
  if (runs.count > 0 && runs.x1[runs.count - 1] == lo - 1) {
    runs.x1[runs.count - 1] = static_cast<int32_t>(hi);
    return;
  }
  runs.x0[runs.count] = static_cast<int32_t>(lo);
  runs.x1[runs.count] = static_cast<int32_t>(hi);
  ++runs.count;
}

template <class Int>
Span<Int> common(Span<Int> a, Span<Int> b) {
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// The pixels of the row outside `span`, which is the whole row, none, or
// reaches one far end.
template <class Int>
Span<Int> outside(Span<Int> span) {
  using S = Span<Int>;
  if (span.lo > span.hi) return S::whole();
  if (span.lo <= -S::kFar && span.hi >= S::kFar) return S::none();
  if (span.lo <= -S::kFar) return {static_cast<Int>(span.hi + 1), S::kFar};
  return {-S::kFar, static_cast<Int>(span.lo - 1)};
}

// Add the pixels of either span, left to right, overlapping ones as one.
template <class Int>
void add_either(RowRuns& runs, Span<Int> a, Span<Int> b) {
  if (a.lo > a.hi) return add_segment(runs, b.lo, b.hi);
  if (b.lo > b.hi) return add_segment(runs, a.lo, a.hi);
  if (b.lo < a.lo) std::swap(a, b);
  if (b.lo <= a.hi + 1) return add_segment(runs, a.lo, std::max(a.hi, b.hi));
  add_segment(runs, a.lo, a.hi);
  add_segment(runs, b.lo, b.hi);
}

// A row py != 0 of a sweep that is neither empty nor whole: each edge splits
// it once at most, and the slice holds what lies past its first edge and
// (or, for a slice running on through 0 degrees) short of its last.
template <class Int>
RowRuns edge_row(const Sweep& sweep, Int py, Int half_width) {
  RowRuns runs;
  const Span<Int> row{static_cast<Int>(-half_width), half_width};
  const Span<Int> past_first = common(row, past_edge_on_row(sweep.first, py));
  if (sweep.end == 360) {
    add_segment(runs, past_first.lo, past_first.hi);
    return runs;
  }
  const Span<Int> short_of_last = common(row, outside(past_edge_on_row(sweep.last, py)));
  if (sweep.end < 360) {
    const Span<Int> both = common(past_first, short_of_last);
    add_segment(runs, both.lo, both.hi);
  } else {
    add_either(runs, past_first, short_of_last);
  }
  return runs;
}

// Whether the sweep reaches the direction `degrees` (0..359).
bool reaches(const Sweep& sweep, int32_t degrees) {
  return sweep.whole() || reduce_degrees(degrees - sweep.start) <= sweep.end - sweep.start;
}

// Where an edge crosses the rows of one half of the disc (h = 1 above the
// centre, -1 below), with x taken as h x so that both halves read alike:
// on row dy (> 0) of the half the pixels at or past the edge are those up
// to floor(m dy / n) (n > 0), or, where n is 0, up to a fixed column far to
// either side (all of the row or none of it). See past_edge_on_row. Stepped
// from row to row by addition: `at` the crossing, `rest` m dy - (at + 1) n,
// below 0.
struct EdgeSteps {
  int32_t at, rest = -1, step = 0, step_rest = 0, n = 1;
  [[gnu::noinline]] EdgeSteps(const Edge& edge, int32_t h, int32_t dy) {
    constexpr int32_t kFar = Span<int32_t>::kFar;
    at = h > 0 ? -kFar : kFar;
    if ((h > 0) != (edge.degrees < 180)) return;
    const int32_t m = h * edge.dir.c;
    at = m >= 0 ? kFar : -kFar;
    if (edge.dir.s == 0) return;
    n = h * edge.dir.s;
    at = floor_div32(m * dy, n);
    rest = m * dy - (at + 1) * n;
    step = floor_div32(m, n);
    step_rest = m - step * n;
  }
  // An edge past every column, to the left in h x.
  static EdgeSteps none() {
    EdgeSteps edge(Edge{}, -1, 1);
    edge.at = -Span<int32_t>::kFar;
    return edge;
  }
  [[gnu::always_inline]] void next() {
    at += step;
    if ((rest += step_rest) >= 0) rest -= n, ++at;
  }
};

#if defined(KIV_WRITER_ONLY) && defined(__i386__)
// The rows past the centre of a slice no wider than 360 degrees, stepped in
// the processor's own instructions where the compiler would keep most of the
// loop's values in memory and move them to registers and back a row: the
// same steps as batched_rows' loop (see there), up to `until` or until the
// batches have no room for a row more (one run of the fill, two of the
// outline), `dy` then the next row.
struct RowSteps {
  int32_t dy, until, r, w, value, row, h, x, lo, hi, one_colour;
  EdgeSteps first, last;
  int16_t *fill, *outline, *fill_limit, *outline_limit;
};
static_assert(offsetof(RowSteps, first) == 44 && offsetof(RowSteps, last) == 64 &&
              offsetof(RowSteps, fill) == 84 && sizeof(RowSteps) == 100);

// clang-format off
// An edge's step (see EdgeSteps::next), its fields at these offsets.
#define KIV_EDGE_STEP(at, rest, step, step_rest, n, done) \
  "movl " step "(%%esi), %%ebp\n\t"                      \
  "addl %%ebp, " at "(%%esi)\n\t"                        \
  "movl " step_rest "(%%esi), %%ebp\n\t"                 \
  "addl %%ebp, " rest "(%%esi)\n\t"                      \
  "js " done "\n\t"                                      \
  "movl " n "(%%esi), %%ebp\n\t"                         \
  "subl %%ebp, " rest "(%%esi)\n\t"                      \
  "incl " at "(%%esi)\n"

// A run from EAX to ECX (columns) on the row, to the batch at `to`.
#define KIV_PUT(to)                  \
  "movw %%ax, 2(" to ")\n\t"         \
  "movw %%cx, 4(" to ")\n\t"         \
  "movl 20(%%esi), %%eax\n\t"        \
  "movw %%ax, (" to ")\n\t"          \
  "addl $6, " to "\n\t"
// clang-format on

[[gnu::noinline]] void step_rows(RowSteps& steps) {
  uint32_t base = reinterpret_cast<uintptr_t>(&steps);
  // ESI the steps, EBX the fill's next run, EDI the outline's; ECX the
  // row's half width, then the last column; EDX its inner part's.
  asm volatile(
      "pushl %%ebp\n\t"
      "movl 84(%%esi), %%ebx\n\t"
      "movl 88(%%esi), %%edi\n"
      "10:\n\t"
      "movl (%%esi), %%eax\n\t"
      "cmpl 4(%%esi), %%eax\n\t"
      "jg 90f\n\t"
      "cmpl 92(%%esi), %%ebx\n\t"
      "ja 90f\n\t"
      "cmpl 96(%%esi), %%edi\n\t"
      "ja 90f\n\t"
      // The half width, the next row's, and the inner part.
      "movl 12(%%esi), %%ecx\n\t"
      "xorl %%edx, %%edx\n\t"
      "cmpl 8(%%esi), %%eax\n\t"
      "jge 20f\n\t"
      "leal 1(%%eax,%%eax), %%eax\n\t"
      "addl %%eax, 16(%%esi)\n\t"
      "jle 12f\n"
      "11:\n\t"
      "movl 12(%%esi), %%eax\n\t"
      "decl 12(%%esi)\n\t"
      "leal -1(%%eax,%%eax), %%eax\n\t"
      "subl %%eax, 16(%%esi)\n\t"
      "jg 11b\n"
      "12:\n\t"
      "cmpl $0, 40(%%esi)\n\t"
      "jne 20f\n\t"
      "movl 12(%%esi), %%edx\n\t"
      "incl %%edx\n\t"
      "cmpl %%ecx, %%edx\n\t"
      "jle 20f\n\t"
      "movl %%ecx, %%edx\n"
      // EAX the first pixel: past the half width, the surface's first
      // column and the last edge.
      "20:\n\t"
      "movl %%ecx, %%eax\n\t"
      "negl %%eax\n\t"
      "cmpl 32(%%esi), %%eax\n\t"
      "jge 21f\n\t"
      "movl 32(%%esi), %%eax\n"
      "21:\n\t"
      "movl 64(%%esi), %%ebp\n\t"
      "incl %%ebp\n\t"
      "cmpl %%ebp, %%eax\n\t"
      "jge 22f\n\t"
      "movl %%ebp, %%eax\n"
      "22:\n\t" KIV_EDGE_STEP("64", "68", "72", "76", "80", "23f")
      // ECX the last: within the half width, the surface and the first edge.
      "23:\n\t"
      "cmpl 36(%%esi), %%ecx\n\t"
      "jle 24f\n\t"
      "movl 36(%%esi), %%ecx\n"
      "24:\n\t"
      "cmpl 44(%%esi), %%ecx\n\t"
      "jle 25f\n\t"
      "movl 44(%%esi), %%ecx\n"
      "25:\n\t" KIV_EDGE_STEP("44", "48", "52", "56", "60", "26f")
      "26:\n\t"
      "cmpl %%ecx, %%eax\n\t"
      "jg 80f\n\t"
      // In columns, then split at the inner part's ends.
      "cmpl $0, 24(%%esi)\n\t"
      "jg 27f\n\t"
      "negl %%eax\n\t"
      "negl %%ecx\n\t"
      "xchgl %%eax, %%ecx\n"
      "27:\n\t"
      "addl 28(%%esi), %%eax\n\t"
      "addl 28(%%esi), %%ecx\n\t"
      "testl %%edx, %%edx\n\t"
      "jz 78f\n\t"
      "movl 28(%%esi), %%ebp\n\t"
      "subl %%edx, %%ebp\n\t"
      "cmpl %%ebp, %%eax\n\t"
      "jg 32f\n\t"
      "cmpl %%ebp, %%ecx\n\t"
      "jle 78f\n\t"
      "movw %%ax, 2(%%edi)\n\t"
      "movw %%bp, 4(%%edi)\n\t"
      "movl 20(%%esi), %%eax\n\t"
      "movw %%ax, (%%edi)\n\t"
      "addl $6, %%edi\n\t"
      "leal 1(%%ebp), %%eax\n"
      "32:\n\t"
      "movl 28(%%esi), %%ebp\n\t"
      "addl %%edx, %%ebp\n\t"
      "cmpl %%ebp, %%ecx\n\t"
      "jl 34f\n\t"
      "cmpl %%ebp, %%eax\n\t"
      "jge 78f\n\t"
      "movw %%bp, 2(%%edi)\n\t"
      "movw %%cx, 4(%%edi)\n\t"
      "leal -1(%%ebp), %%ecx\n\t"
      "movl 20(%%esi), %%ebp\n\t"
      "movw %%bp, (%%edi)\n\t"
      "addl $6, %%edi\n"
      "34:\n\t" KIV_PUT("%%ebx")
      "jmp 80f\n"
      "78:\n\t" KIV_PUT("%%edi")
      // The next row out.
      "80:\n\t"
      "incl (%%esi)\n\t"
      "movl 24(%%esi), %%eax\n\t"
      "subl %%eax, 20(%%esi)\n\t"
      "jmp 10b\n"
      "90:\n\t"
      "movl %%ebx, 84(%%esi)\n\t"
      "movl %%edi, 88(%%esi)\n\t"
      "popl %%ebp"
      : "+S"(base)
      :
      : "eax", "ebx", "ecx", "edx", "edi", "memory", "cc");
}

#undef KIV_EDGE_STEP
#undef KIV_PUT
#define KIV_ROWS_STEPPED 1
#endif

// The rows of a slice of a disc of radius <= 2^15 (see pie_slice) for a
// writer that takes runs of one colour many at a time: the fill's runs and
// the outline's gathered apart (each pixel of the slice is written once, so
// their order does not matter) and handed over a few dozen a call. The
// disc's half widths are stepped row by row: for a circle, pixel (x, dy)
// lies inside when x^2 + dy^2 <= r^2 + r, which 32 bits hold.
[[gnu::noinline]] uint32_t batched_rows(const Surface& surface, const State& state,
                                        const Sweep& sweep, int32_t x, int32_t y, int32_t above,
                                        int32_t below, int32_t r) {
  constexpr int32_t kRuns = 64;  // a batch; each row adds at most 3 and 6
  int16_t fills[3 * kRuns], outlines[3 * kRuns];
  int16_t *fill = fills, *outline = outlines;
  uint32_t written = 0;
  auto flush = [&]() __attribute__((noinline)) {
    if (fill != fills)
      written += surface.writer->write_rows(fills, static_cast<uint16_t>((fill - fills) / 3),
                                            state.fill.colour, state.fill.bits);
    if (outline != outlines)
      written += surface.writer->write_rows(
          outlines, static_cast<uint16_t>((outline - outlines) / 3), state.colour, nullptr);
    fill = fills;
    outline = outlines;
  };
  const bool one_colour = state.fill.uniform && uniform_colour(state.fill) == state.colour;
  const int32_t last_column = surface.width - 1;
  // The half width w of a row dy, and x^2 + dy^2 - r^2 - r at (w, dy).
  int32_t w = 0, value = 0;
  auto narrow = [&]() __attribute__((always_inline)) {
    while (value > 0) value -= 2 * w-- - 1;
  };
  // The outline's part of the row (as EllipseRows::outline_run gives it):
  // all of it when the fill is the drawing colour alone (inner 0), else the
  // columns up to left_in and from right_in.
  int32_t outer = 0, inner = 0, left_in = 0, right_in = 0;
  int32_t row = 0, h = 1;
  auto put = [&](int16_t * &to, int32_t a, int32_t b) __attribute__((always_inline)) {
    to[0] = static_cast<int16_t>(row);
    to[1] = static_cast<int16_t>(a);
    to[2] = static_cast<int16_t>(b);
    to += 3;
  };
  // Pixels a..b (h x) of a row, in columns: inside the outline in the fill,
  // on it in the drawing colour.
  auto add = [&](int32_t a, int32_t b) __attribute__((always_inline)) {
    if (a > b) return;
    int32_t from = x + a, to = x + b;
    if (h < 0) from = x - b, to = x - a;
    if (inner == 0) return put(outline, from, to);
    const int32_t fill_from = std::max(from, left_in + 1), fill_to = std::min(to, right_in - 1);
    if (fill_from <= fill_to) put(fill, fill_from, fill_to);
    if (from <= left_in) put(outline, from, std::min(to, left_in));
    if (to >= right_in) put(outline, std::max(from, right_in), to);
  };
  // The rows above the centre, outward, then those below: each half's
  // edges, columns and direction stay put over its rows, and the half
  // widths are stepped afresh for each.
  const RowsOnSurface on = rows_on_surface(y, above, below, surface.height);
  const int32_t from[2] = {on.above_from, on.below_from}, until[2] = {on.above_to, on.below_to};
  for (int32_t side = 0; side < 2; ++side) {
    if (from[side] > until[side]) continue;
    h = side == 0 ? 1 : -1;
    // The surface's columns in h x about the centre.
    const int32_t half_lo = h > 0 ? -x : x - last_column, half_hi = h > 0 ? last_column - x : x;
    // The edges from the first row past the centre.
    const int32_t first_row = std::max<int32_t>(from[side], 1);
    EdgeSteps first(sweep.first, h, first_row), last(sweep.last, h, first_row);
    w = r, value = from[side] * from[side] - r;
    narrow();
    row = y - h * from[side];
    for (int32_t dy = from[side]; dy <= until[side]; ++dy, row -= h) {
#ifdef KIV_ROWS_STEPPED
      if (dy > 0 && sweep.end <= 360) {
        RowSteps steps{dy,
                       until[side],
                       r,
                       w,
                       value,
                       row,
                       h,
                       x,
                       half_lo,
                       half_hi,
                       one_colour,
                       first,
                       last,
                       fill,
                       outline,
                       fills + 3 * (kRuns - 1),
                       outlines + 3 * (kRuns - 2)};
        // No last edge for the whole circle from the first.
        if (sweep.end == 360) steps.last = EdgeSteps::none();
        for (;;) {
          step_rows(steps);
          fill = steps.fill, outline = steps.outline;
          if (steps.dy > until[side]) break;
          flush();
          steps.fill = fill, steps.outline = outline;
        }
        break;
      }
#endif
      // This row's half width, and the next row's, carried to the next step.
      outer = w;
      inner = 0;
      if (dy < r) {
        value += 2 * dy + 1;
        narrow();
        if (!one_colour) inner = std::min(outer, w + 1);
      }
      left_in = x - inner, right_in = x + inner;
      if (fill > fills + 3 * (kRuns - 3) || outline > outlines + 3 * (kRuns - 6)) flush();
      int32_t lo = std::max(-outer, half_lo), hi = std::min(outer, half_hi);
      if (dy == 0) {
        // The centre row (above only): the same answer all along each side
        // of the centre.
        for (int32_t part = -1; part <= 1; ++part)
          if (sweep.holds(part, 0))
            add(part < 0 ? lo : std::max(lo, part), part > 0 ? hi : std::min(hi, part));
        continue;
      }
      // Pixels up to the first edge's crossing, and (or, for a slice
      // running on through 0 degrees) past the last one's.
      const int32_t to_first = first.at;
      first.next();
      int32_t to = std::min(hi, to_first);
      if (sweep.end != 360) {
        const int32_t past_last = last.at + 1;
        last.next();
        if (sweep.end < 360)
          lo = std::max(lo, past_last);
        else if (past_last <= to_first + 1)
          to = hi;
        else
          add(std::max(lo, past_last), hi);
      }
      add(lo, to);
    }
  }
  flush();
  return written;
}

}  // namespace

// A pixel at distance rho <= radius + 1/2 in direction t lies rho sin t
// above the centre, and t lies in the sweep but for the rounding of its
// edges (far below a row): the largest and smallest sine over the sweep
// bound its rows.
RowBounds sweep_rows(const Sweep& sweep, int32_t radius) {
  const int64_t reach = int64_t{radius} + 1;
  const int32_t high = reaches(sweep, 90) ? kUnit : std::max(sweep.first.dir.s, sweep.last.dir.s);
  const int32_t low = reaches(sweep, 270) ? -kUnit : std::min(sweep.first.dir.s, sweep.last.dir.s);
  return {std::min<int64_t>(0, -floor_div(reach * high + kUnit - 1, kUnit) - 1),
          std::max<int64_t>(0, -floor_div(reach * low, kUnit) + 1)};
}

RowRuns pie_row(const Sweep& sweep, int32_t dy, int32_t half_width) {
  RowRuns runs;
  if (sweep.empty || half_width < 0) return runs;
  int64_t py = -int64_t{dy};
  if (py == 0) {
    // The centre row: the answer is the same on each side of the centre.
    if (sweep.holds(-1, 0)) add_segment(runs, -half_width, -1);
    if (sweep.holds(0, 0)) add_segment(runs, 0, 0);
    if (sweep.holds(1, 0)) add_segment(runs, 1, half_width);
    return runs;
  }
  if (sweep.whole()) {
    add_segment(runs, -half_width, half_width);
    return runs;
  }
  // In 32 bits wherever the row and its width allow (see Span).
  if (dy > -(1 << 15) && dy < (1 << 15) && half_width < (1 << 30))
    return edge_row<int32_t>(sweep, -dy, half_width);
  return edge_row<int64_t>(sweep, py, half_width);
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
  // A disc wholly left or right of the surface has no row on it.
  const bool beside = int64_t{x} + radius < 0 || int64_t{x} - radius >= surface.width;
  if (!sweep.empty && !beside) {
    const RowBounds bounds = sweep_rows(sweep, radius);
    // Only the rows the sweep reaches: above the centre up to -top, below
    // it down to bottom.
    const int32_t above = static_cast<int32_t>(std::min<int64_t>(radius, -bounds.top));
    const int32_t below = static_cast<int32_t>(std::min<int64_t>(radius, bounds.bottom));
    // A writer that takes rows many at a time (the only kind a writer-only
    // build has) gets them in batches, in 16-bit rows and columns.
    const bool batched = kWriterOnly || (surface.through_writer() && surface.writer->write_rows &&
                                         radius <= (1 << 15) && surface.width <= (1 << 15) &&
                                         surface.height <= (1 << 15));
    if (batched) {
      written += batched_rows(surface, state, sweep, x, y, above, below, radius);
    } else {
      EllipseRows rows(radius, radius);
      for_each_row_outward(
          y, above, below, surface.height, [&](int32_t dy, int32_t row, int32_t sign) {
            EllipseRows::Run run = rows.outline_run(dy);
            RowRuns runs = pie_row(sweep, sign * dy, run.outer);
            for (int32_t i = 0; i < runs.count; ++i)
              written += draw_row_part(surface, state, row, x, runs.x0[i], runs.x1[i], run);
          });
    }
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
