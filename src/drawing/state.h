// The drawing state every operation reads: drawing colour, fill, text style
// and current position. The library keeps no state of its own; the caller
// owns one State and passes it in.
#pragma once

#include <cstdint>

#include "drawing/fill.h"

namespace gfx {

constexpr int16_t kBitmapFont = 0;
constexpr int16_t kTriplexFont = 1;
constexpr int16_t kSmallFont = 2;
constexpr int16_t kHorizontal = 0;
constexpr int16_t kVertical = 1;
constexpr int16_t kUserCharSize = 0;
constexpr int16_t kLargestCharSize = 10;

struct TextStyle {
  int16_t font = kBitmapFont;
  int16_t direction = kHorizontal;
  int16_t size = 1;
  // The user scale of stroked fonts at size 0: x mult_x / div_x, y mult_y / div_y.
  int16_t mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
  // How much the texts drawn matter where a display can show only some of
  // them as characters (settextrank): no part of how they are drawn.
  int16_t rank = 0;
};

struct State {
  uint8_t colour = 15;
  Fill fill = make_fill(kSolidFill, 15);
  TextStyle text;
  int16_t x = 0, y = 0;  // current position
};

// The state at mode entry: colour 15, solid fill in 15, the bitmap font
// horizontal at size 1, user scale 1:1, position (0, 0).
void reset_state(State& state);

void set_colour(State& state, int16_t colour);
// False, and nothing changed, for a style outside 0..11.
bool set_fill_style(State& state, int16_t style, int16_t colour);
void set_fill_pattern(State& state, const uint8_t* bits, int16_t colour);
// False, and nothing changed, for an unknown font or direction or a negative
// size; sizes above 10 count as 10.
bool set_text_style(State& state, int16_t font, int16_t direction, int16_t size);
// False, and nothing changed, for a negative factor or a divisor of 0.
bool set_user_char_size(State& state, int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y);
void move_to(State& state, int16_t x, int16_t y);

}  // namespace gfx
