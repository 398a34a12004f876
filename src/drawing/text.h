// Text in the bitmap font (8x8 cells, sizes 1..10 magnify by whole pixels)
// and the two stroked fonts (scaled by the size, or at size 0 by the user
// scale). A text position is the top left corner of the text's box; in the
// vertical direction the text is turned a quarter-turn counter-clockwise and
// reads upward, its box still hanging from that corner.
#pragma once

#include <cstdint>

#include "drawing/state.h"
#include "drawing/surface.h"

namespace gfx {

// The advance of one character and of a whole text, in pixels along the line:
// a text's width is the sum of its characters' advances.
int32_t char_width(const TextStyle& style, uint8_t code);
int32_t text_width(const TextStyle& style, const char* text);
// The height of a line of text in pixels.
int32_t text_height(const TextStyle& style);

// Draw `text` in the drawing colour with its box's top left corner at (x, y).
uint32_t draw_text(const Surface& surface, const State& state, int32_t x, int32_t y,
                   const char* text);
// Draw `text` at the current position; in the horizontal direction the
// position then moves right by the text's width (16-bit, wrapping).
uint32_t draw_text_at_position(const Surface& surface, State& state, const char* text);

}  // namespace gfx
