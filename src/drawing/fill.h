// Fill patterns: the twelve numbered styles and the user's own 8x8 pattern,
// each row of which becomes eight pixels at once (row_mask) so that spans are
// written a machine word at a time. Patterns are anchored to screen coordinates: pixel
// (x, y) takes bit 7 - x % 8 of row y % 8, a set bit in the fill colour and a
// clear bit in the background colour 0.
#pragma once

#include <array>
#include <cstdint>

#include "drawing/surface.h"

namespace gfx {

constexpr int16_t kEmptyFill = 0;
constexpr int16_t kSolidFill = 1;
constexpr int16_t kLastNumberedFill = 11;
constexpr int16_t kUserFill = 12;

struct Fill {
  int16_t style = kSolidFill;
  uint8_t colour = 15;
  uint8_t bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Every pixel of the pattern has the same colour (solid or empty).
  bool uniform = false;
};

// A row of eight pixels' bits (most significant leftmost) as a mask of
// eight bytes, byte i (lowest first) 0xFF where column i's bit is set.
extern const std::array<uint64_t, 256> kRowMasks;
inline uint64_t row_mask(uint8_t bits) { return kRowMasks[bits]; }

// The single colour of a uniform fill.
constexpr uint8_t uniform_colour(const Fill& fill) { return fill.bits[0] == 0 ? 0 : fill.colour; }

// The 8x8 pattern of a numbered style 0..11.
const uint8_t* numbered_pattern(int16_t style);
// A fill from a numbered style (0..11) or from the caller's 8 rows.
Fill make_fill(int16_t style, uint8_t colour);
Fill make_user_fill(const uint8_t* bits, uint8_t colour);

// Fill pixels x0..x1 of row y, clipped to the surface; the pixels written.
uint32_t fill_span(const Surface& surface, const Fill& fill, int32_t y, int32_t x0, int32_t x1);
// Fill the rectangle x0..x1, y0..y1 (inclusive, x0 <= x1, y0 <= y1), clipped.
uint32_t fill_rect(const Surface& surface, const Fill& fill, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1);

}  // namespace gfx
