/*
 * Draws axis-aligned bars on a surface. Both functions first put the corners in order, so that
 * left <= right and top <= bottom, then fill the rectangle with the state's fill through
 * fill_rect. Each returns the sum of the counts its drawing calls report. bar3d also outlines the
 * face and draws the receding edges with draw_line in the state's drawing colour.
 */
#include "drawing/bars.h"

#include <algorithm>

#include "drawing/lines.h"

namespace gfx {

uint32_t bar(const Surface& surface, const State& state, int32_t left, int32_t top, int32_t right,
             int32_t bottom) {
  // Ordering matters because fill_rect returns 0 whenever x0 > x1 or y0 > y1, so a rectangle given
  // with its corners reversed would otherwise draw nothing.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return fill_rect(surface, state.fill, left, top, right, bottom);
}

uint32_t bar3d(const Surface& surface, const State& state, int32_t left, int32_t top, int32_t right,
               int32_t bottom, int32_t depth, bool top_side) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  uint32_t written = fill_rect(surface, state.fill, left, top, right, bottom);
  uint8_t c = state.colour;
  // The face.
  written += draw_line(surface, left, top, right, top, c);
  written += draw_line(surface, right, top, right, bottom, c);
  written += draw_line(surface, right, bottom, left, bottom, c);
  written += draw_line(surface, left, bottom, left, top, c);
  // The side going back, and the top.
  int32_t back_x = depth;
  // Integer division truncates toward zero, so a depth of 10 gives back_y 7: the back corners sit
  // 10 pixels right of and 7 pixels above the front ones.
  int32_t back_y = depth * 3 / 4;
  // The receding edges start only from the right corners, and the back's vertical edge runs at
  // right + back_x.
  written += draw_line(surface, right, bottom, right + back_x, bottom - back_y, c);
  written += draw_line(surface, right + back_x, bottom - back_y, right + back_x, top - back_y, c);
  // This joins both top corners to the back top edge, closing the top face.
  if (top_side) {
    written += draw_line(surface, right, top, right + back_x, top - back_y, c);
    written += draw_line(surface, left, top, left + back_x, top - back_y, c);
    written += draw_line(surface, left + back_x, top - back_y, right + back_x, top - back_y, c);
  }
  return written;
}

}  // namespace gfx
