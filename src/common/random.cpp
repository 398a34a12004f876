/*
 * One shared 32-bit state feeds rand15; random scales each draw to 0..n-1, and the seed and reset
 * calls rewrite that state.
 */
#include "common/random.h"

namespace kiv {
namespace {
uint32_t generator_state = 1;
}

int16_t rand15() {
  generator_state = generator_state * 22695477u + 1u;
  return static_cast<int16_t>((generator_state >> 16) & 0x7FFF);
}

void seed_rand15(uint16_t seed) { generator_state = seed; }

int16_t random(int16_t n) {
  // With n = 10 and a draw of 32767, 327670 / 32768 gives 9.
  int32_t product = int32_t{n} * int32_t{rand15()};
  return static_cast<int16_t>(product / 32768);
}

void reset_rand15() { generator_state = 1; }

}  // namespace kiv
