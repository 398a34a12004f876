// The indexed picture put into a window's 32-bit pixels in one pass: each
// window pixel takes the colour of the picture pixel under its centre, so
// the picture is converted and scaled at once, and only the rectangles that
// changed need doing again.
#pragma once

#include <array>
#include <cstdint>

#include "platform/display/picture_rows.h"
#include "platform/display/window_fit.h"

namespace platform {

// The picture pixels a window rectangle inside `place` shows.
PictureArea area_under(const WindowRect& place, int picture_w, int picture_h,
                       const WindowRect& window_area);

// Write the rectangle `area` of the picture, scaled to `place` and coloured
// by `colours` (the 16 colour numbers as target pixels), into a target of
// 32-bit pixels `pitch` bytes a row. Returns the window rectangle written.
WindowRect expand_picture(const uint8_t* picture, int picture_w, int picture_h,
                          const std::array<uint32_t, 16>& colours, uint8_t* target, int pitch,
                          const WindowRect& place, PictureArea area);

// Draw the pointer's arrow scaled to the window rectangle `arrow`, only
// where it lies inside `clip`.
void draw_arrow(uint8_t* target, int pitch, const WindowRect& arrow, const WindowRect& clip,
                uint32_t black, uint32_t white);

// The overlap of two rectangles (zero width or height when none).
WindowRect intersect(const WindowRect& a, const WindowRect& b);

}  // namespace platform
