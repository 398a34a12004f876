// The program's 16-bit arithmetic: results cut to 16 bits, wrapping as on
// the PC (well defined: the conversion to int16_t is modular).
#pragma once

#include <cstdint>

namespace kiv {

// Cut a value to 16 bits.
constexpr int16_t i16(int32_t value) { return static_cast<int16_t>(value); }
// A 16-bit coordinate moved by `value`, wrapping.
constexpr int16_t add16(int16_t a, int32_t value) { return i16(a + value); }

}  // namespace kiv
