// A block of indexed pixels the drawing routines write into: the screen's
// framebuffer, or any small buffer (tests, benchmarks).
#pragma once

#include <cstdint>

namespace gfx {

struct Surface {
  uint8_t* pixels = nullptr;
  int32_t stride = 0;  // bytes from one row to the next
  int32_t width = 0;
  int32_t height = 0;

  uint8_t* row(int32_t y) const { return pixels + y * stride; }
  bool contains(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
};

// A colour number as the screen holds it: the low four bits.
constexpr uint8_t colour_number(int32_t colour) { return static_cast<uint8_t>(colour & 0x0F); }

}  // namespace gfx
