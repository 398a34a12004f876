// Figures too large for DOS's units: sizes stepped up from M to G, T and P,
// and byte counts beyond 64 bits, as texts in fixed buffers.
#pragma once

#include <cstdint>

namespace kiv {

// The whole part of a figure, truncated toward zero; a figure beyond the
// 64-bit range stops at its ends, and one that is no number counts as 0.
int64_t whole_number(double value);

// Write the whole part of `value`, given in `unit` (K, M, G, T or P), into
// `out`: while it is 100000 or more it is given in the next unit (1024
// times as large). Returns the unit it is written in. Five digits at most,
// up to 16 EiB, so that it fits wherever a DOS figure did.
char format_in_unit(double value, char unit, char* out, int16_t size);

// Write the exact decimal of a * b (up to 128 bits) into `out`.
int16_t format_product(uint64_t a, uint64_t b, char* out, int16_t size);

// Put `separator` between each group of three digits of the decimal in
// `text` ("104016149180416" becomes "104,016,149,180,416").
void group_digits(char* text, int16_t size, char separator);

// A size in bytes as a present-day system's own tools give it: in K, M, G,
// T, P or E (powers of 1024), rounded up, with one decimal below 1000 where
// it is not 0, at most four significant digits ("95.7G", "9.5T", "1023M",
// "252G"); 0 is "0".
// `size_unit` picks the unit: the smallest that keeps the figure below 1024.
char size_unit(uint64_t bytes);
// Write `bytes` in `unit` into `out` (without the unit).
void format_size_in(uint64_t bytes, char unit, char* out, int16_t size);

}  // namespace kiv
