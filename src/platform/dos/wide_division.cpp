#include "platform/dos/wide_division.h"

namespace dos {

U64Division divide_u64(uint64_t n, uint64_t d) {
  if (d == 0) return {~uint64_t{0}, n};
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
