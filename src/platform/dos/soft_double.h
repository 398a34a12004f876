// IEEE double arithmetic in integers, for a 386SX or 486SX without a
// coprocessor: the DOS build is compiled to call helper routines for every
// double operation (runtime_helpers.cpp), which use the x87 when there is
// one and these otherwise. Each takes and gives the bits of doubles and
// rounds to nearest, ties to even, as the host's doubles do.
#pragma once

#include <cstdint>

namespace dos {

using DoubleBits = uint64_t;

DoubleBits soft_add(DoubleBits a, DoubleBits b);
DoubleBits soft_sub(DoubleBits a, DoubleBits b);
DoubleBits soft_mul(DoubleBits a, DoubleBits b);
DoubleBits soft_div(DoubleBits a, DoubleBits b);

// -1, 0 or 1 as a is below, equal to or above b; 2 when either is no number.
int32_t soft_compare(DoubleBits a, DoubleBits b);

DoubleBits soft_from_int64(int64_t value);
DoubleBits soft_from_uint64(uint64_t value);
// Truncated toward zero; out of range (or no number): the lowest value, as
// the x87 gives it.
int64_t soft_to_int64(DoubleBits value);
int32_t soft_to_int32(DoubleBits value);

}  // namespace dos
