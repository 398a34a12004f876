// The helper routines the compiler calls from 16-bit code for 64-bit
// division and bit counting, under the names it calls them by.
#include <cstdint>

#include "platform/dos/wide_division.h"

extern "C" {

uint64_t __udivdi3(uint64_t n, uint64_t d) { return dos::divide_u64(n, d).quotient; }
uint64_t __umoddi3(uint64_t n, uint64_t d) { return dos::divide_u64(n, d).remainder; }
int64_t __divdi3(int64_t n, int64_t d) { return dos::divide_s64(n, d).quotient; }
int64_t __moddi3(int64_t n, int64_t d) { return dos::divide_s64(n, d).remainder; }

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  dos::U64Division result = dos::divide_u64(n, d);
  if (remainder) *remainder = result.remainder;
  return result.quotient;
}

int64_t __divmoddi4(int64_t n, int64_t d, int64_t* remainder) {
  dos::S64Division result = dos::divide_s64(n, d);
  if (remainder) *remainder = result.remainder;
  return result.quotient;
}

int32_t __popcountsi2(uint32_t value) { return dos::count_bits32(value); }

}  // extern "C"
