// A small drawing surface for the graphics tests, inside a guard band that
// shows any write beyond its edges, and its picture as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/surface.h"

namespace graphics_test {

// Pixels nothing has written hold this value, which is no colour.
constexpr uint8_t kUntouched = 0xEE;

class Canvas {
 public:
  static constexpr int32_t kGuard = 16;

  Canvas(int32_t width, int32_t height)
      : width_(width),
        height_(height),
        stride_(width + 2 * kGuard),
        buffer_(static_cast<size_t>(stride_ * (height + 2 * kGuard)), kUntouched) {}

  gfx::Surface surface() {
    return {buffer_.data() + kGuard * stride_ + kGuard, stride_, width_, height_};
  }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  uint8_t at(int32_t x, int32_t y) const {
    return buffer_[static_cast<size_t>((y + kGuard) * stride_ + x + kGuard)];
  }
  bool touched(int32_t x, int32_t y) const { return at(x, y) != kUntouched; }

  // True while nothing beyond the surface was written.
  bool guard_intact() const {
    for (int32_t y = -kGuard; y < height_ + kGuard; ++y)
      for (int32_t x = -kGuard; x < width_ + kGuard; ++x)
        if ((x < 0 || y < 0 || x >= width_ || y >= height_) && at(x, y) != kUntouched) return false;
    return true;
  }

  // One line per row: '.' untouched, a hex digit for a colour.
  std::string picture() const {
    std::string out;
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x)
        out += touched(x, y) ? "0123456789ABCDEF"[at(x, y) & 15] : '.';
      out += '\n';
    }
    return out;
  }

  // The picture of the window x0.., y0.. of the given size.
  std::string window(int32_t x0, int32_t y0, int32_t width, int32_t height) const {
    std::string out;
    for (int32_t y = y0; y < y0 + height; ++y) {
      for (int32_t x = x0; x < x0 + width; ++x)
        out += touched(x, y) ? "0123456789ABCDEF"[at(x, y) & 15] : '.';
      out += '\n';
    }
    return out;
  }

  int32_t count(uint8_t colour) const {
    int32_t n = 0;
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) n += at(x, y) == colour;
    return n;
  }

 private:
  int32_t width_, height_, stride_;
  std::vector<uint8_t> buffer_;
};

// Rows joined with line ends, for pictures written one row a string.
inline std::string rows(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) (out += line) += '\n';
  return out;
}

}  // namespace graphics_test
