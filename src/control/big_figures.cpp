/*
 * Turns large figures into decimal texts. Doubles are stepped through the unit letters by dividing
 * by 1024. Exact 128-bit products come from schoolbook multiplication of 32-bit limbs, read out by
 * repeated division by ten. Digits are grouped in place. Byte sizes are rounded up in powers of
 * 1024, with an optional tenth. The letters in kUnits are shared by the unit formatters.
 */
#include "control/big_figures.h"

#include <limits>

#include "common/text.h"

namespace kiv {
namespace {

constexpr double kNextUnitAt = 100000.0;
constexpr char kUnits[] = "KMGTPE";

// A 128-bit number as four 32-bit limbs, lowest first.
struct wide_number {
  uint32_t limb[4] = {};
};

wide_number multiply(uint64_t a, uint64_t b) {
  const uint32_t x[2] = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32)};
  const uint32_t y[2] = {static_cast<uint32_t>(b), static_cast<uint32_t>(b >> 32)};
  wide_number product;
  // Each 32x32 partial plus a limb and the carry fits in 64 bits: (2^32-1)^2 + 2(2^32-1) = 2^64-1.
  for (int i = 0; i < 2; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j < 2; ++j) {
      uint64_t sum = uint64_t{x[i]} * y[j] + product.limb[i + j] + carry;
      product.limb[i + j] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
    product.limb[i + 2] = static_cast<uint32_t>(carry);
  }
  return product;
}

// Divide by 10 in place; the remainder.
uint32_t divide_by_ten(wide_number& n) {
  uint64_t rest = 0;
  for (int i = 3; i >= 0; --i) {
    // Division runs from the highest limb down, with each remainder (below 10) becoming the upper
    // 32 bits of the next step.
    uint64_t part = rest << 32 | n.limb[i];
    n.limb[i] = static_cast<uint32_t>(part / 10);
    rest = part % 10;
  }
  return static_cast<uint32_t>(rest);
}

bool is_zero(const wide_number& n) { return (n.limb[0] | n.limb[1] | n.limb[2] | n.limb[3]) == 0; }

}  // namespace

int64_t whole_number(double value) {
  constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
  // A NaN compares unequal to itself, so it gives 0.
  if (!(value == value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

char format_in_unit(double value, char unit, char* out, int16_t size) {
  int16_t at = 0;
  while (kUnits[at] && kUnits[at] != unit) ++at;
  // Stepping stops at E, the last letter; 150000 K becomes M with 146 (146.48 truncated).
  while (value >= kNextUnitAt && kUnits[at] && kUnits[at + 1]) {
    value /= 1024;
    ++at;
  }
  format_decimal(whole_number(value), out, size);
  return kUnits[at] ? kUnits[at] : unit;
}

int16_t format_product(uint64_t a, uint64_t b, char* out, int16_t size) {
  wide_number n = multiply(a, b);
  char digits[40];
  int16_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + divide_by_ten(n));
  } while (!is_zero(n));
  int16_t length = 0;
  while (count > 0 && length < size - 1) out[length++] = digits[--count];
  if (size > 0) out[length] = 0;
  return length;
}

void group_digits(char* text, int16_t size, char separator) {
  const int16_t digits = text_length(text);
  // One separator for each full group above the first: 7 digits give 7 + 2 = 9 characters.
  const int16_t length = static_cast<int16_t>(digits + (digits - 1) / 3);
  // Text that would not fit is left ungrouped; copying back to front works in place because `to`
  // never falls below `from`.
  if (digits == 0 || length >= size) return;
  text[length] = 0;
  for (int16_t from = static_cast<int16_t>(digits - 1), to = static_cast<int16_t>(length - 1),
               n = 0;
       from >= 0; --from, ++n) {
    if (n > 0 && n % 3 == 0) text[to--] = separator;
    text[to--] = text[from];
  }
}

namespace {

// The number of the unit letter (K = 1, ..., E = 6).
int16_t unit_power(char unit) {
  int16_t power = 0;
  while (kUnits[power] && kUnits[power] != unit) ++power;
  return static_cast<int16_t>(power + 1);
}

// bytes / 1024^power, rounded up to the `scale` (1 or 10) of a unit.
uint64_t ceil_in_unit(uint64_t bytes, int16_t power, uint64_t scale) {
  const uint32_t shift = 10u * static_cast<uint32_t>(power);
  const uint64_t whole = bytes >> shift;
  const uint64_t rest = bytes & ((uint64_t{1} << shift) - 1);
  // rest < 2^60, so rest * 10 stays within 64 bits, as does whole * 10.
  return whole * scale + (rest * scale + (uint64_t{1} << shift) - 1) / (uint64_t{1} << shift);
}

}  // namespace

char size_unit(uint64_t bytes) {
  int16_t power = 1;
  while (power < 6 && ceil_in_unit(bytes, power, 1) >= 1024) ++power;
  return kUnits[power - 1];
}

void format_size_in(uint64_t bytes, char unit, char* out, int16_t size) {
  const int16_t power = unit_power(unit);
  const uint64_t tenths = ceil_in_unit(bytes, power, 10);
  // A decimal only where it carries a digit: "252G", not "252.0G".
  if (tenths == 0 || tenths >= 10000 || tenths % 10 == 0) {
    format_decimal(static_cast<int64_t>(ceil_in_unit(bytes, power, 1)), out, size);
    return;
  }
  format_decimal(static_cast<int64_t>(tenths / 10), out, size);
  const char decimal[3] = {'.', static_cast<char>('0' + tenths % 10), 0};
  append_text(out, size, decimal);
}

}  // namespace kiv
