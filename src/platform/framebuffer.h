// The indexed 16-colour picture the drawing library draws into and the
// displays (window, PNG, terminal) show.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text_layer.h"

namespace platform {

constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 480;

struct Framebuffer {
  int16_t width = 640;
  int16_t height = 480;
  // Row-major, `width` pixels a row; each byte a colour number 0..15.
  std::array<uint8_t, kMaxWidth * kMaxHeight> pixels{};
  // Bumped on every change, so that displays redraw only a changed picture.
  uint64_t generation = 0;
  // The texts drawn into the picture, where a display asked for them.
  TextLayer texts;
};

// The standard 16-colour palette as 0xRRGGBB.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace platform
