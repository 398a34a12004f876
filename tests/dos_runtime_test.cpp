// The 64-bit division and bit counting the DOS build links in place of a
// runtime library, against the host's own operators.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/dos/wide_division.h"

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Every value is divided by every nonzero value. The values sit on both sides of the 16-, 32- and
// 64-bit limits, so small and wide dividends meet small and wide divisors.
TEST(DosRuntime, UnsignedDivisionMatchesTheHost) {
  const uint64_t values[] = {0,
                             1,
                             2,
                             3,
                             7,
                             512,
                             1023,
                             1024,
                             0xFFFF,
                             0x10000,
                             1193180,
                             0xFFFFFFFFu,
                             0x100000000,
                             3937494000u * 7,
                             0xFFFFFFFEull * 0xFFFFFFFFull,
                             0x123456789ABCDEF0ull,
                             0x8000000000000000ull,
                             ~uint64_t{0} - 1,
                             ~uint64_t{0}};
  for (uint64_t n : values) {
    for (uint64_t d : values) {
      if (d == 0) continue;
      SCOPED_TRACE(testing::Message() << n << " / " << d);
      dos::U64Division r = dos::divide_u64(n, d);
      EXPECT_EQ(r.quotient, n / d);
      EXPECT_EQ(r.remainder, n % d);
    }
  }
}

// Results must match C++ truncation: -7 / 2 is -3 with remainder -1, the remainder taking the
// dividend's sign.
TEST(DosRuntime, SignedDivisionTruncatesTowardZero) {
  const int64_t values[] = {0,          1,          -1,    7,        -7,        2,
                            -2,         1234,       -1234, 10000,    INT32_MAX, INT32_MIN,
                            -INT32_MAX, 0x80000000, kMax,  kMin + 1, kMin};
  for (int64_t n : values) {
    for (int64_t d : values) {
      // kMin divided by -1 does not fit in int64 and is undefined on the host, so that pair is
      // skipped along with division by zero.
      if (d == 0 || (n == kMin && d == -1)) continue;
      SCOPED_TRACE(testing::Message() << n << " / " << d);
      dos::S64Division r = dos::divide_s64(n, d);
      EXPECT_EQ(r.quotient, n / d);
      EXPECT_EQ(r.remainder, n % d);
    }
  }
}

TEST(DosRuntime, DivisionByZeroGivesAllOnesAndTheDividend) {
  // The host's operator is undefined for a zero divisor, so the expected values are fixed here
  // instead of taken from it.
  dos::U64Division r = dos::divide_u64(12345, 0);
  EXPECT_EQ(r.quotient, ~uint64_t{0});
  EXPECT_EQ(r.remainder, 12345u);
}

TEST(DosRuntime, BitCountsMatchTheHost) {
  // Checked against std::popcount, from zero to all 32 bits set.
  for (uint32_t v : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u, 0xF0F0F0F0u, 0x7FFFFFFFu})
    EXPECT_EQ(dos::count_bits32(v), std::popcount(v)) << v;
}

}  // namespace
