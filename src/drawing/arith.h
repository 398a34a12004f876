// Integer division that rounds the same way for negative numbers, and
// 128-bit products for the sums that outgrow 64 bits.
#pragma once

#include <cstdint>

namespace gfx {

// a / b rounded toward minus infinity, in 32 bits; b > 0. Inline wherever
// it is used: a handful of instructions, fewer than a call.
[[gnu::always_inline]] constexpr int32_t floor_div32(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a / b rounded toward minus infinity; b > 0.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  // The usual case, in 32 bits: one division instruction where 64-bit
  // operands would take a library routine on a 16- or 32-bit processor.
  if (a == static_cast<int32_t>(a) && b == static_cast<int32_t>(b))
    return floor_div32(static_cast<int32_t>(a), static_cast<int32_t>(b));
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a / b rounded to the nearest integer, halves upward; b > 0.
constexpr int64_t round_div(int64_t a, int64_t b) { return floor_div(2 * a + b, 2 * b); }

// The same in 32 bits, for operands with 2a + b and 2b in range.
[[gnu::always_inline]] constexpr int32_t round_div32(int32_t a, int32_t b) {
  return floor_div32(2 * a + b, 2 * b);
}

// An unsigned 128-bit number in two halves: compilers for 16- and 32-bit
// processors have no 128-bit integer type.
struct Wide {
  uint64_t high, low;
};

// a * b, exactly.
constexpr Wide wide_product(uint64_t a, uint64_t b) {
  uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32, b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  uint64_t low = a_lo * b_lo;
  uint64_t middle1 = a_hi * b_lo + (low >> 32);
  uint64_t middle2 = a_lo * b_hi + (middle1 & 0xFFFFFFFFu);
  return {a_hi * b_hi + (middle1 >> 32) + (middle2 >> 32), (middle2 << 32) | (low & 0xFFFFFFFFu)};
}

// a + b modulo 2^128.
constexpr Wide wide_sum(Wide a, Wide b) {
  uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1u : 0u), low};
}

// a * 4 modulo 2^128.
constexpr Wide wide_times4(Wide a) { return {a.high << 2 | a.low >> 62, a.low << 2}; }

constexpr bool wide_at_most(Wide a, Wide b) {
  return a.high < b.high || (a.high == b.high && a.low <= b.low);
}

}  // namespace gfx
