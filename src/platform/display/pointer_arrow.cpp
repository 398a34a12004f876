/*
 * Turns a character map of the arrow into 0xAARRGGBB pixels.
 */
#include "platform/display/pointer_arrow.h"

namespace platform {
namespace {

// B outline, W fill, blank transparent.
constexpr const char* kShape[kArrowHeight] = {
    "B          ", "BB         ", "BWB        ", "BWWB       ", "BWWWB      ", "BWWWWB     ",
    "BWWWWWB    ", "BWWWWWWB   ", "BWWWWWWWB  ", "BWWWWWWWWB ", "BWWWWWBBBBB", "BWWBWWB    ",
    "BWB BWWB   ", "BB  BWWB   ", "B    BWWB  ", "     BWWB  ", "      BB   ",
};

}  // namespace

std::array<uint32_t, kArrowWidth * kArrowHeight> arrow_pixels() {
  std::array<uint32_t, kArrowWidth * kArrowHeight> pixels{};
  for (int y = 0; y < kArrowHeight; ++y) {
    for (int x = 0; x < kArrowWidth; ++x) {
      char c = kShape[y][x];
      // 'B' gives opaque black, 'W' opaque white, any other character 0, fully transparent; each
      // shape row is exactly kArrowWidth characters, so x never reads past its end.
      pixels[y * kArrowWidth + x] = c == 'B' ? 0xFF000000u : c == 'W' ? 0xFFFFFFFFu : 0u;
    }
  }
  return pixels;
}

}  // namespace platform
