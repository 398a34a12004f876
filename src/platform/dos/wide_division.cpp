#include "platform/dos/wide_division.h"

namespace dos {
namespace {

// (high:low) / d and its remainder, for high < d: the processor's own 64 by
// 32 bit division, which cannot overflow then.
uint32_t divide_step(uint32_t high, uint32_t low, uint32_t d, uint32_t& remainder) {
  uint32_t quotient;
  asm("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(d) : "cc");
  return quotient;
}

}  // namespace

U64Division divide_u64(uint64_t n, uint64_t d) {
  if (d == 0) return {~uint64_t{0}, n};
  if ((d >> 32) == 0) {
    // A divisor of 32 bits (all the drawing needs): two steps of the
    // processor's division, high half first.
    const uint32_t divisor = static_cast<uint32_t>(d);
    const uint32_t high = static_cast<uint32_t>(n >> 32);
    uint32_t remainder;
    const uint32_t quotient_high = high / divisor;
    const uint32_t quotient_low =
        divide_step(high % divisor, static_cast<uint32_t>(n), divisor, remainder);
    return {uint64_t{quotient_high} << 32 | quotient_low, remainder};
  }
  // Long division one bit at a time: shift the divisor up under the
  // dividend, then take it off wherever it fits on the way down.
  uint64_t quotient = 0, remainder = n;
  int32_t shift = 0;
  while ((d >> 63) == 0 && (d << 1) <= remainder) {
    d <<= 1;
    ++shift;
  }
  for (; shift >= 0; --shift) {
    quotient <<= 1;
    if (remainder >= d) {
      remainder -= d;
      quotient |= 1;
    }
    d >>= 1;
  }
  return {quotient, remainder};
}

S64Division divide_s64(int64_t n, int64_t d) {
  if (n == static_cast<int32_t>(n) && d == static_cast<int32_t>(d) && d != 0 &&
      !(n == INT32_MIN && d == -1)) {
    // Both within 32 bits (the drawing's scales and edges nearly always):
    // one division of the processor's.
    const int32_t n32 = static_cast<int32_t>(n), d32 = static_cast<int32_t>(d);
    return {n32 / d32, n32 % d32};
  }
  // Magnitudes as unsigned, so that the most negative value has one too.
  uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  U64Division u = divide_u64(un, ud);
  uint64_t q = (n < 0) != (d < 0) ? 0 - u.quotient : u.quotient;
  uint64_t r = n < 0 ? 0 - u.remainder : u.remainder;
  return {static_cast<int64_t>(q), static_cast<int64_t>(r)};
}

int32_t count_bits32(uint32_t value) {
  int32_t count = 0;
  for (; value != 0; value &= value - 1) ++count;
  return count;
}

}  // namespace dos
