// The font data the text routines draw with, generated at build time from
// the font packages named in NOTICE (see scripts/make_fonts.py).
#pragma once

#include <cstdint>

namespace gfx {

// The bitmap font: 8 rows per character for all 256 codes of the PC
// character set, top row first, most significant bit leftmost.
extern const uint8_t kBitmapGlyphs[256][8];

// A stroked character: its strokes are `point_count` points from
// `first_point` on, each joined to the one before unless it lifts the pen.
// `left` and `right` bound the character's cell in font units.
struct StrokeGlyph {
  uint16_t first_point;
  uint16_t point_count;
  int8_t left, right;
};
struct StrokePoint {
  int8_t x, y;  // font units, y downward; x == kPenUp lifts the pen
};
constexpr int8_t kPenUp = -128;

// A stroked font for the codes first_code..last_code. A line of text spans
// `top` to `bottom` in font units; at the user scale 1:1 one font unit is
// scale_num / scale_den pixels.
struct StrokeFont {
  const StrokeGlyph* glyphs;
  const StrokePoint* points;
  uint8_t first_code, last_code;
  int8_t top, bottom;
  int16_t scale_num, scale_den;
};
extern const StrokeFont kTriplexStrokes;
extern const StrokeFont kSmallStrokes;

}  // namespace gfx
