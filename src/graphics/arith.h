// Integer division that rounds the same way for negative numbers.
#pragma once

#include <cstdint>

namespace gfx {

// a / b rounded toward minus infinity; b > 0.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a / b rounded to the nearest integer, halves upward; b > 0.
constexpr int64_t round_div(int64_t a, int64_t b) { return floor_div(2 * a + b, 2 * b); }

}  // namespace gfx
