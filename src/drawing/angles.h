// Whole-degree directions and the angular order of pixels about a centre,
// in exact integer arithmetic so that neighbouring pie slices share their
// edges without gaps or overlaps.
#pragma once

#include <cstdint>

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
// ends reach far beyond any row a surface can hold.
struct RowSpan {
  int64_t lo, hi;
};
constexpr int64_t kFarLeft = -(int64_t{1} << 40), kFarRight = int64_t{1} << 40;
constexpr RowSpan kWholeRow{kFarLeft, kFarRight}, kNoPixel{1, 0};

// The pixels of row py != 0 at or past the edge: on such a row the answer
// of at_or_past changes at most once, so they are the whole row, none, or
// all pixels up to (above the centre) or from (below it) where the edge
// crosses the row.
RowSpan past_edge_on_row(const Edge& edge, int64_t py);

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
