// The pseudo-random generator the screen savers depend on: the same seed
// gives the same pictures in every run.
#pragma once

#include <cstdint>

namespace kiv {

// Next value 0..32767: state = state * 22695477 + 1 (mod 2^32), bits 16-30.
int16_t rand15();
// Set the state to `seed` (upper half 0).
void seed_rand15(uint16_t seed);
// n * rand15() / 32768 in 32-bit signed arithmetic, truncated: 0..n-1.
int16_t random(int16_t n);
// Back to the state the program starts with (1), for tests.
void reset_rand15();

}  // namespace kiv
