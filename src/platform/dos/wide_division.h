// 64-bit division (from the processor's 32-bit division where the divisor
// allows, else in shifts and subtractions) and bit counting, for a 16-bit
// target whose compiler calls helper routines for them and has
// no runtime library to supply them (runtime_helpers.cpp gives them their
// compiler names).
#pragma once

#include <cstdint>

namespace dos {

struct U64Division {
  uint64_t quotient, remainder;
};
struct S64Division {
  int64_t quotient, remainder;
};

// n / d and n % d; a divisor of 0 gives an all-ones quotient and n back.
U64Division divide_u64(uint64_t n, uint64_t d);
// Truncating toward zero; the remainder takes the sign of n.
S64Division divide_s64(int64_t n, int64_t d);
// The number of set bits.
int32_t count_bits32(uint32_t value);

}  // namespace dos
