// Whole-degree directions and the angular order of pixels about a centre,
// in exact integer arithmetic so that neighbouring pie slices share their
// edges without gaps or overlaps.
#pragma once

#include <cstdint>

#include "drawing/arith.h"

namespace gfx {

constexpr int32_t kUnit = 1 << 16;  // the length of a direction vector

// The direction `degrees` counter-clockwise from 3 o'clock as (cos, sin)
// times kUnit, rounded; y upward.
struct Direction {
  int32_t c, s;
};
Direction direction_of(int32_t degrees);

// An angle reduced to 0..359.
constexpr int32_t reduce_degrees(int32_t degrees) {
  int32_t r = degrees % 360;
  return r < 0 ? r + 360 : r;
}

// A whole-degree edge of a slice with its direction worked out once.
struct Edge {
  int32_t degrees = 0;  // 0..359
  Direction dir{kUnit, 0};
};
Edge make_edge(int32_t degrees);

// True when the pixel (px, py) about the centre (y upward) lies at or past
// the edge, counting angles from 0 to 360. The centre itself counts as past
// every edge, so that exactly one of a set of slices around the full circle
// holds it.
bool at_or_past(int64_t px, int64_t py, const Edge& edge);

// Pixels lo..hi of one row (x about the centre); none when lo > hi. The
// ends reach far beyond any row a surface can hold. Worked out in 32 bits
// for rows within 2^15 of the centre (the program's radii are 16-bit): there
// c * py stays below 2^31 and every crossing below 2^21; in 64 bits beyond.
template <class Int>
struct Span {
  Int lo, hi;
  static constexpr Int kFar = Int{1} << (sizeof(Int) == 4 ? 30 : 40);
  static constexpr Span whole() { return {-kFar, kFar}; }
  static constexpr Span none() { return {1, 0}; }
};
using RowSpan = Span<int64_t>;

// The pixels of row py != 0 at or past the edge: on such a row the answer
// of at_or_past changes at most once, so they are the whole row, none, or
// all pixels up to (above the centre) or from (below it) where the edge
// crosses the row. Int is int32_t only for |py| < 2^15.
template <class Int>
Span<Int> past_edge_on_row(const Edge& edge, Int py) {
  using S = Span<Int>;
  // Off the edge's half-turn, and along the x axis (sin 0), the answer is
  // the same for the whole row.
  const bool row_above = py > 0, edge_above = edge.degrees < 180;
  if (row_above != edge_above) return row_above ? S::none() : S::whole();
  const Int k = static_cast<Int>(edge.dir.c) * py;
  const Int s = edge.dir.s;
  if (s == 0) return k >= 0 ? S::whole() : S::none();
  // At or past: s * px <= c * py. Above the centre s > 0 and the answer is
  // yes up to floor(c * py / s); below s < 0 and it is yes from
  // ceil(c * py / s) on.
  auto floor_of = [](Int a, Int b) -> Int {
    if constexpr (sizeof(Int) == 4)
      return floor_div32(a, b);
    else
      return floor_div(a, b);
  };
  if (s > 0) return {-S::kFar, floor_of(k, s)};
  return {-floor_of(k, -s), S::kFar};
}

// The part of the circle a pie slice covers: from `start` counter-clockwise
// to `end`, start in 0..359 and start < end <= start + 360.
struct Sweep {
  int32_t start = 0, end = 0;
  bool empty = true;
  Edge first, last;  // at start and at end (modulo 360)
  bool whole() const { return !empty && end - start >= 360; }
  // The pixel (px, py) (y upward) lies in the sweep: the start edge belongs
  // to it, the end edge to the slice that follows.
  bool holds(int64_t px, int64_t py) const;
};
// Angles are taken modulo 360 and the end moved past the start: 0..360 is the
// whole circle, 300..30 runs through 0, 25..2464 is 25..304. Equal angles
// sweep nothing.
Sweep make_sweep(int32_t start, int32_t end);

}  // namespace gfx
