// What a home supplies to the graphics front (graphics_front.cpp): how the
// adapter is found and its mode entered and left, the screen a drawing call
// writes into, and what the home does after each call (the host writes the
// trace, keeps the text layer, charges drawing time and notes a changed
// picture; DOS does nothing more). The front keeps the drawing state and
// calls the drawing library; every home defines each function below once.
#pragma once

#include <cstdint>

#include "drawing/state.h"
#include "drawing/surface.h"

namespace graphics_home {

// One graphics call as the program made it, for the home's record of calls:
// "<name> [pattern bytes in hex] [numbers] [points] ["text"]".
struct Call {
  const char* name = "";
  const uint8_t* pattern = nullptr;  // 8 bytes, or none
  int16_t numbers[6] = {};
  int16_t number_count = 0;
  const int16_t* points = nullptr;  // x, y pairs after the numbers
  int32_t point_values = 0;
  const char* text = nullptr;  // quoted last when `has_text` (none shows as "")
  bool has_text = false;
};
void note_call(const Call& call);

// The driver number registering the linked-in driver gives (EGA, VGA), or
// an error code.
int16_t registered_driver();
// Whether registering the linked-in font `font` fails.
bool font_fails(int16_t font);

// Enter the 640-pixel-wide graphics mode of the adapter: EGA or VGA, or
// grNotDetected when there is none or the mode cannot be entered. `height`
// is set to the mode's rows either way.
int16_t enter_mode(int16_t& height);
void leave_mode();

// The screen for one drawing call, made ready for it.
gfx::Surface surface();

// After a call that changed `pixels` pixels (0 for a change of state).
void drawn(uint32_t pixels);
// After a shape: texts it drew over are gone.
void shape_drawn(uint32_t pixels);
// After a text drawn at (x, y) in `state`'s style and colour.
void text_drawn(int16_t x, int16_t y, const char* text, const gfx::State& state, uint32_t pixels);

}  // namespace graphics_home
