/*
 * Setters for the caller-owned State: those that can fail check every argument before writing
 * anything, so a false return leaves the state as it was; colours keep only their low four bits.
 */
#include "drawing/state.h"

namespace gfx {

void reset_state(State& state) { state = State{}; }

void set_colour(State& state, int16_t colour) { state.colour = colour_number(colour); }

bool set_fill_style(State& state, int16_t style, int16_t colour) {
  if (style < 0 || style > kLastNumberedFill) return false;
  state.fill = make_fill(style, colour_number(colour));
  return true;
}

void set_fill_pattern(State& state, const uint8_t* bits, int16_t colour) {
  state.fill = make_user_fill(bits, colour_number(colour));
}

bool set_text_style(State& state, int16_t font, int16_t direction, int16_t size) {
  if (font < kBitmapFont || font > kSmallFont) return false;
  if (direction != kHorizontal && direction != kVertical) return false;
  if (size < 0) return false;
  state.text.font = font;
  state.text.direction = direction;
  // Oversized sizes are clamped rather than refused; size 0 passes and selects the user scale set
  // by set_user_char_size.
  state.text.size = size > kLargestCharSize ? kLargestCharSize : size;
  return true;
}

bool set_user_char_size(State& state, int16_t mult_x, int16_t div_x, int16_t mult_y,
                        int16_t div_y) {
  // A zero multiplier is allowed; divisors must be positive since the scale divides by them.
  if (mult_x < 0 || mult_y < 0 || div_x <= 0 || div_y <= 0) return false;
  state.text.mult_x = mult_x;
  state.text.div_x = div_x;
  state.text.mult_y = mult_y;
  state.text.div_y = div_y;
  return true;
}

void move_to(State& state, int16_t x, int16_t y) {
  state.x = x;
  state.y = y;
}

}  // namespace gfx
