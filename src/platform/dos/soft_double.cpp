/*
 * Adds, subtracts, multiplies, divides, compares and converts IEEE doubles held as raw bits, using
 * integers only. Each operation splits sign, exponent and fraction, settles NaN, infinity, zero
 * and subnormal inputs first, then works on a significand widened to 64 bits. round_and_pack
 * rounds it to nearest, ties to even, from its low ten bits. Bits shifted or multiplied out are
 * jammed into the lowest bit, so an exact half can be told from a little more. Every NaN result is
 * the one default NaN, whatever the inputs held.
 */
#include "platform/dos/soft_double.h"

namespace dos {
namespace {

constexpr DoubleBits kDefaultNaN = 0x7FF8000000000000ull;
constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kHiddenBit = 0x0010000000000000ull;

uint64_t fraction(DoubleBits a) { return a & kFractionMask; }
int32_t exponent(DoubleBits a) { return static_cast<int32_t>((a >> 52) & 0x7FF); }
uint32_t sign_of(DoubleBits a) { return static_cast<uint32_t>(a >> 63); }
bool is_nan(DoubleBits a) { return exponent(a) == 0x7FF && fraction(a) != 0; }

DoubleBits pack(uint32_t sign, int32_t exp, uint64_t sig) {
  // Added, not or-ed: a significand that rounded up carries into the exponent.
  return (uint64_t{sign} << 63) + (static_cast<uint64_t>(exp) << 52) + sig;
}

// a >> count, with any bit shifted out kept in the lowest bit.
uint64_t shift_right_jamming(uint64_t a, int32_t count) {
  // Needed: a << 64 below would be undefined.
  if (count == 0) return a;
  // Example: shift_right_jamming(0b1011, 2) is 0b10 | 1 = 0b11, and any nonzero input shifted 64
  // or more is 1.
  if (count >= 64) return a != 0 ? 1 : 0;
  return (a >> count) | ((a << (64 - count)) != 0 ? 1 : 0);
}

int32_t leading_zeros(uint64_t a) {
  int32_t n = 0;
  // Without this the loop would never end.
  if (a == 0) return 64;
  while ((a & 0x8000000000000000ull) == 0) {
    a <<= 1;
    ++n;
  }
  return n;
}

// The double nearest to sig * 2^(exp - 1085), ties to even; sig's highest
// set bit is bit 62 (or lower for results that end up subnormal), the low
// ten bits decide the rounding.
DoubleBits round_and_pack(uint32_t sign, int32_t exp, uint64_t sig) {
  const uint64_t increment = 0x200;
  uint64_t round_bits = sig & 0x3FF;
  // The common case, exp from 0 to 0x7FC, passes with this one test.
  if (exp >= 0x7FD || exp < 0) {
    // At 0x7FD it overflows only when rounding carries the significand into bit 63.
    if (exp > 0x7FD || (exp == 0x7FD && static_cast<int64_t>(sig + increment) < 0))
      return pack(sign, 0x7FF, 0);  // overflow: infinity
    // A subnormal result: shifted down to exponent 0 with the lost bits jammed, and rounded from
    // the bits left.
    if (exp < 0) {
      sig = shift_right_jamming(sig, -exp);
      exp = 0;
      round_bits = sig & 0x3FF;
    }
  }
  // The highest bit, 62, ends at bit 52, the hidden bit, which pack adds into the exponent field:
  // the stored exponent is exp + 1.
  sig = (sig + increment) >> 10;
  // Example: low eleven bits 0b01000000000 round up to an odd 1, which the mask clears back to
  // even.
  if (round_bits == 0x200) sig &= ~uint64_t{1};  // a tie: to even
  if (sig == 0) exp = 0;
  return pack(sign, exp, sig);
}

DoubleBits normalize_round_and_pack(uint32_t sign, int32_t exp, uint64_t sig) {
  // Puts the highest set bit at bit 62, with exp lowered by as much to keep the value.
  int32_t shift = leading_zeros(sig) - 1;
  return round_and_pack(sign, exp - shift, sig << shift);
}

// A subnormal's significand moved up to the hidden bit, and its exponent.
void normalize_subnormal(uint64_t& sig, int32_t& exp) {
  // The highest set bit goes to bit 52; an exponent field of 0 scales like 1, so exp becomes 1 -
  // shift.
  int32_t shift = leading_zeros(sig) - 11;
  sig <<= shift;
  exp = 1 - shift;
}

// |a| + |b| with the sign given.
DoubleBits add_magnitudes(DoubleBits a, DoubleBits b, uint32_t sign) {
  // The hidden bit goes at 61 once added, leaving bit 62 for a carry of the sum.
  uint64_t a_sig = fraction(a) << 9, b_sig = fraction(b) << 9, sig;
  int32_t a_exp = exponent(a), b_exp = exponent(b), exp;
  int32_t diff = a_exp - b_exp;
  if (diff > 0) {
    if (a_exp == 0x7FF) return a_sig != 0 ? kDefaultNaN : a;
    // A subnormal b scales like exponent 1, so it is one place nearer and gets no hidden bit.
    if (b_exp == 0)
      --diff;
    else
      b_sig |= 0x2000000000000000ull;
    b_sig = shift_right_jamming(b_sig, diff);
    exp = a_exp;
  } else if (diff < 0) {
    if (b_exp == 0x7FF) return b_sig != 0 ? kDefaultNaN : pack(sign, 0x7FF, 0);
    if (a_exp == 0)
      ++diff;
    else
      a_sig |= 0x2000000000000000ull;
    a_sig = shift_right_jamming(a_sig, -diff);
    exp = b_exp;
  } else {
    if (a_exp == 0x7FF) return (a_sig | b_sig) != 0 ? kDefaultNaN : a;
    // Two subnormals add exactly; a carry past the fraction becomes the smallest normal through
    // pack's addition.
    if (a_exp == 0) return pack(sign, 0, (a_sig + b_sig) >> 9);
    // Two significands in [1, 2) sum into [2, 4), so bit 62 is always the highest and the result
    // takes exponent a_exp + 1.
    return round_and_pack(sign, a_exp, 0x4000000000000000ull + a_sig + b_sig);
  }
  // The sum lies in [1, 4) times 2^61; it is first doubled assuming no carry, and undone below
  // when doubling reached bit 63.
  a_sig |= 0x2000000000000000ull;
  sig = (a_sig + b_sig) << 1;
  --exp;
  if (static_cast<int64_t>(sig) < 0) {
    sig = a_sig + b_sig;
    ++exp;
  }
  return round_and_pack(sign, exp, sig);
}

// |a| - |b|, the sign given for a result of a's sign.
DoubleBits subtract_magnitudes(DoubleBits a, DoubleBits b, uint32_t sign) {
  // The hidden bit goes at 62; the difference is normalised afterwards.
  uint64_t a_sig = fraction(a) << 10, b_sig = fraction(b) << 10;
  int32_t a_exp = exponent(a), b_exp = exponent(b);
  int32_t diff = a_exp - b_exp;
  if (diff == 0) {
    if (a_exp == 0x7FF) return kDefaultNaN;  // inf - inf, or a NaN
    // Two subnormals both scale like exponent 1.
    if (a_exp == 0) a_exp = b_exp = 1;
    // Equal magnitudes give +0 under round to nearest, whatever the signs.
    if (a_sig == b_sig) return pack(0, 0, 0);  // exactly 0, positive
    // a_exp - 1 because pack adds the hidden bit at 52 into the exponent field.
    if (a_sig > b_sig) return normalize_round_and_pack(sign, a_exp - 1, a_sig - b_sig);
    return normalize_round_and_pack(sign ^ 1, b_exp - 1, b_sig - a_sig);
  }
  if (diff < 0) {
    // |a| minus infinity: infinity of the sign opposite a's.
    if (b_exp == 0x7FF) return b_sig != 0 ? kDefaultNaN : pack(sign ^ 1, 0x7FF, 0);
    if (a_exp == 0)
      ++diff;
    else
      a_sig |= 0x4000000000000000ull;
    a_sig = shift_right_jamming(a_sig, -diff);
    b_sig |= 0x4000000000000000ull;
    return normalize_round_and_pack(sign ^ 1, b_exp - 1, b_sig - a_sig);
  }
  if (a_exp == 0x7FF) return a_sig != 0 ? kDefaultNaN : a;
  if (b_exp == 0)
    --diff;
  else
    b_sig |= 0x4000000000000000ull;
  b_sig = shift_right_jamming(b_sig, diff);
  a_sig |= 0x4000000000000000ull;
  return normalize_round_and_pack(sign, a_exp - 1, a_sig - b_sig);
}

// The high 64 bits of a * b, with the low ones kept in the lowest bit.
uint64_t multiply_jamming(uint64_t a, uint64_t b) {
  // Each 32-by-32 partial product fits in 64 bits; the middle sums also take in the carries from
  // below.
  uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32, b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  uint64_t low = a_lo * b_lo;
  uint64_t middle1 = a_hi * b_lo + (low >> 32);
  uint64_t middle2 = a_lo * b_hi + (middle1 & 0xFFFFFFFFu);
  uint64_t high = a_hi * b_hi + (middle1 >> 32) + (middle2 >> 32);
  uint64_t rest = (middle2 << 32) | (low & 0xFFFFFFFFu);
  return high | (rest != 0 ? 1 : 0);
}

}  // namespace

DoubleBits soft_add(DoubleBits a, DoubleBits b) {
  if (is_nan(a) || is_nan(b)) return kDefaultNaN;
  return sign_of(a) == sign_of(b) ? add_magnitudes(a, b, sign_of(a))
                                  : subtract_magnitudes(a, b, sign_of(a));
}

DoubleBits soft_sub(DoubleBits a, DoubleBits b) {
  if (is_nan(a) || is_nan(b)) return kDefaultNaN;
  return sign_of(a) == sign_of(b) ? subtract_magnitudes(a, b, sign_of(a))
                                  : add_magnitudes(a, b, sign_of(a));
}

DoubleBits soft_mul(DoubleBits a, DoubleBits b) {
  if (is_nan(a) || is_nan(b)) return kDefaultNaN;
  uint32_t sign = sign_of(a) ^ sign_of(b);
  uint64_t a_sig = fraction(a), b_sig = fraction(b);
  int32_t a_exp = exponent(a), b_exp = exponent(b);
  // Infinity times zero is NaN.
  if (a_exp == 0x7FF) return (b_exp | b_sig) == 0 ? kDefaultNaN : pack(sign, 0x7FF, 0);
  if (b_exp == 0x7FF) return (a_exp | a_sig) == 0 ? kDefaultNaN : pack(sign, 0x7FF, 0);
  if (a_exp == 0) {
    if (a_sig == 0) return pack(sign, 0, 0);
    normalize_subnormal(a_sig, a_exp);
  }
  if (b_exp == 0) {
    if (b_sig == 0) return pack(sign, 0, 0);
    normalize_subnormal(b_sig, b_exp);
  }
  int32_t exp = a_exp + b_exp - 0x3FF;
  a_sig = (a_sig | kHiddenBit) << 10;
  // Hidden bits at 62 and 63: the high half of the product lies in [1, 4) times 2^61, its top bit
  // 61 or 62, brought to 62 below.
  b_sig = (b_sig | kHiddenBit) << 11;
  uint64_t sig = multiply_jamming(a_sig, b_sig);
  if (static_cast<int64_t>(sig << 1) >= 0) {
    sig <<= 1;
    --exp;
  }
  return round_and_pack(sign, exp, sig);
}

DoubleBits soft_div(DoubleBits a, DoubleBits b) {
  if (is_nan(a) || is_nan(b)) return kDefaultNaN;
  uint32_t sign = sign_of(a) ^ sign_of(b);
  uint64_t a_sig = fraction(a), b_sig = fraction(b);
  int32_t a_exp = exponent(a), b_exp = exponent(b);
  if (a_exp == 0x7FF) return b_exp == 0x7FF ? kDefaultNaN : pack(sign, 0x7FF, 0);
  // A finite number over infinity.
  if (b_exp == 0x7FF) return pack(sign, 0, 0);
  if (b_exp == 0) {
    // 0/0 is NaN; any other number over zero is infinity.
    if (b_sig == 0) return (a_exp | a_sig) == 0 ? kDefaultNaN : pack(sign, 0x7FF, 0);
    normalize_subnormal(b_sig, b_exp);
  }
  if (a_exp == 0) {
    if (a_sig == 0) return pack(sign, 0, 0);
    normalize_subnormal(a_sig, a_exp);
  }
  int32_t exp = a_exp - b_exp + 0x3FD;
  a_sig = (a_sig | kHiddenBit) << 10;
  b_sig = (b_sig | kHiddenBit) << 11;
  // Ensures 2a < b, so the quotient below lies in [2^62, 2^63) with its top bit at 62.
  if (b_sig <= a_sig + a_sig) {
    a_sig >>= 1;
    ++exp;
  }
  // a_sig * 2^64 / b_sig one bit at a time; what remains makes the
  // lowest bit sticky.
  uint64_t quotient = 0, remainder = a_sig;
  for (int32_t i = 0; i < 64; ++i) {
    // The bit shifted out of the remainder counts as above b_sig, keeping the 65-bit comparison
    // whole.
    bool carry = (remainder >> 63) != 0;
    remainder <<= 1;
    quotient <<= 1;
    if (carry || remainder >= b_sig) {
      remainder -= b_sig;
      quotient |= 1;
    }
  }
  if (remainder != 0) quotient |= 1;
  return round_and_pack(sign, exp, quotient);
}

int32_t soft_compare(DoubleBits a, DoubleBits b) {
  if (is_nan(a) || is_nan(b)) return 2;
  // The shift drops both sign bits, so the zeros of either sign compare equal.
  if (((a | b) << 1) == 0) return 0;  // +0 and -0
  if (a == b) return 0;
  bool a_negative = sign_of(a) != 0, b_negative = sign_of(b) != 0;
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  // For negatives, larger bits are smaller numbers: -2 (0xC000...) is above -1 (0xBFF0...) as
  // bits, yet below.
  bool below = (a < b) != a_negative;
  return below ? -1 : 1;
}

DoubleBits soft_from_int64(int64_t value) {
  if (value == 0) return 0;
  // Negating this would overflow; it is exactly -2^63: exponent 1023 + 63, fraction 0.
  if (value == INT64_MIN) return pack(1, 0x43E, 0);
  uint32_t sign = value < 0 ? 1 : 0;
  uint64_t magnitude = sign ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Example: 1 is shifted up 62 places, exponent 0x43C - 62 = 0x3FE, and pack's hidden bit makes
  // 0x3FF, which is 1.0.
  return normalize_round_and_pack(sign, 0x43C, magnitude);
}

DoubleBits soft_from_uint64(uint64_t value) {
  if (value == 0) return 0;
  // With bit 63 set, shifted down one with the lost bit jammed, the exponent one higher.
  if ((value >> 63) != 0) return normalize_round_and_pack(0, 0x43D, shift_right_jamming(value, 1));
  return normalize_round_and_pack(0, 0x43C, value);
}

int64_t soft_to_int64(DoubleBits value) {
  int32_t exp = exponent(value);
  if (exp < 0x3FF) return 0;                // below 1 in magnitude, zeros and subnormals
  // From 2^63 up; -2^63 itself still comes out right.
  if (exp >= 0x3FF + 63) return INT64_MIN;  // too large, infinities, NaN
  uint64_t sig = fraction(value) | kHiddenBit;
  // 0x433 is 1023 + 52. Example: 3.0 has exponent 0x400, shift -51, and 0x18000000000000 >> 51 is
  // 3.
  int32_t shift = exp - 0x433;
  uint64_t magnitude = shift >= 0 ? sig << shift : sig >> -shift;
  return sign_of(value) ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

int32_t soft_to_int32(DoubleBits value) {
  int64_t wide = soft_to_int64(value);
  if (wide < INT32_MIN || wide > INT32_MAX) return INT32_MIN;
  return static_cast<int32_t>(wide);
}

}  // namespace dos
