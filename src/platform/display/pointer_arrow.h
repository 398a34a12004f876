// The mouse pointer a window draws over the picture: a white arrow with a
// black outline, its tip at the pointer's position.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int kArrowWidth = 11;
constexpr int kArrowHeight = 17;

// The arrow as 0xAARRGGBB pixels, row by row; transparent around the shape.
std::array<uint32_t, kArrowWidth * kArrowHeight> arrow_pixels();

}  // namespace platform
