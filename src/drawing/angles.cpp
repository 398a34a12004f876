#include "drawing/angles.h"

#include <array>
#include <cstddef>

#include "drawing/arith.h"

namespace gfx {
namespace {

// sin(d degrees) for d = 0..90, times kUnit, worked out when compiling.
constexpr std::array<int32_t, 91> make_sine_table() {
  std::array<int32_t, 91> table{};
  constexpr double kPi = 3.14159265358979323846;
  for (int d = 0; d <= 90; ++d) {
    double x = d * kPi / 180.0;
    double term = x, sum = x;
    for (int n = 1; n < 15; ++n) {
      term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
      sum += term;
    }
    table[static_cast<std::size_t>(d)] = static_cast<int32_t>(sum * kUnit + 0.5);
  }
  return table;
}
constexpr std::array<int32_t, 91> kSine = make_sine_table();

}  // namespace

Direction direction_of(int32_t degrees) {
  int32_t d = reduce_degrees(degrees);
  auto sine = [](int32_t a) { return kSine[static_cast<std::size_t>(a)]; };
  if (d <= 90) return {sine(90 - d), sine(d)};
  if (d <= 180) return {-sine(d - 90), sine(180 - d)};
  if (d <= 270) return {-sine(270 - d), -sine(d - 180)};
  return {sine(d - 270), -sine(360 - d)};
}

Edge make_edge(int32_t degrees) {
  Edge edge;
  edge.degrees = reduce_degrees(degrees);
  edge.dir = direction_of(edge.degrees);
  return edge;
}

namespace {

// Which half-turn a pixel or an edge lies in: 0 for 0..179 degrees (the
// upper half with the positive x axis), 1 for 180..359 (and the centre).
int half_of(int64_t px, int64_t py) { return (py > 0 || (py == 0 && px > 0)) ? 0 : 1; }
int half_of(const Edge& edge) { return edge.degrees < 180 ? 0 : 1; }

}  // namespace

bool at_or_past(int64_t px, int64_t py, const Edge& edge) {
  // Compare half-turns first, then by the sign of the cross product, which
  // within a half-turn orders the angles exactly.
  int pixel_half = half_of(px, py), edge_half = half_of(edge);
  if (pixel_half != edge_half) return pixel_half > edge_half;
  return int64_t{edge.dir.c} * py - int64_t{edge.dir.s} * px >= 0;
}

bool Sweep::holds(int64_t px, int64_t py) const {
  if (empty) return false;
  if (whole()) return true;
  if (end < 360) return at_or_past(px, py, first) && !at_or_past(px, py, last);
  if (end == 360) return at_or_past(px, py, first);
  return at_or_past(px, py, first) || !at_or_past(px, py, last);
}

Sweep make_sweep(int32_t start, int32_t end) {
  Sweep sweep;
  if (start == end) return sweep;
  sweep.empty = false;
  sweep.start = reduce_degrees(start);
  sweep.end = reduce_degrees(end);
  if (sweep.end <= sweep.start) sweep.end += 360;
  sweep.first = make_edge(sweep.start);
  sweep.last = make_edge(sweep.end);
  return sweep;
}

}  // namespace gfx
