// The pseudo-random generator the savers' pictures depend on.
#include "common/random.h"

#include <gtest/gtest.h>

#include "control/run_state.h"
#include "saver/saver_state.h"

namespace {

TEST(Random, KnownValuesFromTheInitialState) {
  kiv::reset_rand15();
  // state 1 -> 1 * 22695477 + 1 = 22695478; bits 16..30 = 346.
  EXPECT_EQ(kiv::rand15(), 346);
  kiv::reset_rand15();
  // After reset, random(32767) gives 345 while the first raw draw is 346, so random does not just
  // return the draw reduced modulo its argument.
  EXPECT_EQ(kiv::random(32767), 345);
  kiv::seed_rand15(345);
  EXPECT_EQ(kiv::rand15(), 21171);
}

TEST(Random, RangeAndWrap) {
  // Starting from seed 0xFFFF, 10000 draws must all fall in 0 to 16.
  kiv::seed_rand15(0xFFFF);
  for (int i = 0; i < 10000; ++i) {
    int16_t value = kiv::random(17);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 17);
  }
  kiv::seed_rand15(7);
  int16_t a = kiv::rand15();
  kiv::seed_rand15(7);
  EXPECT_EQ(kiv::rand15(), a);
}

TEST(SaverStateInit, SameSeedAndShapesEveryRun) {
  for (int run = 0; run < 2; ++run) {
    kiv::reset_rand15();
    kiv::the_run = kiv::run_state{};
    kiv::saver_state_init();
    const kiv::saver_state& s = kiv::the_run.saver_state;
    // The seed equals the first random(32767) after reset, and shape_r the first draw after
    // seeding with 345, matching the known values above; both runs give the same.
    EXPECT_EQ(s.seed, 345);
    EXPECT_EQ(s.shape_r, 21171);
    EXPECT_EQ(s.shape_q, 1411);
    EXPECT_EQ(s.next_saver, 0);
    EXPECT_EQ(s.char_code, 0);
  }
}

}  // namespace
