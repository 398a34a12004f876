// The integer double arithmetic of the DOS build for processors without a
// coprocessor, bit for bit against the host's doubles: a table of edge
// cases in every pairing, and many pseudo-random operands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/dos/soft_double.h"

namespace {

using dos::DoubleBits;

// Copies the double's bytes, so the soft routines get the exact pattern, zero signs and NaN
// payloads included.
DoubleBits bits(double v) {
  DoubleBits b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double value(DoubleBits b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// The same result, NaNs of any kind counting as one.
::testing::AssertionResult same(double expected, DoubleBits got) {
  // Any NaN matches any NaN whatever its sign or payload; every other result must match bit for
  // bit, so 0.0 and -0.0 differ.
  if (std::isnan(expected) && std::isnan(value(got))) return ::testing::AssertionSuccess();
  if (bits(expected) == got) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hexfloat << "expected " << expected << ", got " << value(got);
}

void check_pair(double a, double b) {
  SCOPED_TRACE(::testing::Message() << std::hexfloat << a << " and " << b);
  EXPECT_TRUE(same(a + b, dos::soft_add(bits(a), bits(b))));
  EXPECT_TRUE(same(a - b, dos::soft_sub(bits(a), bits(b))));
  EXPECT_TRUE(same(a * b, dos::soft_mul(bits(a), bits(b))));
  EXPECT_TRUE(same(a / b, dos::soft_div(bits(a), bits(b))));
  // The compare gives 2 when either side is NaN, otherwise -1, 0 or 1, with 0.0 and -0.0 equal.
  int32_t expected = std::isnan(a) || std::isnan(b) ? 2 : a < b ? -1 : a > b ? 1 : 0;
  EXPECT_EQ(dos::soft_compare(bits(a), bits(b)), expected);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kMin = std::numeric_limits<double>::min();
const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();

// All 25 values against all 25, four operations and a compare each. They cover signed zeros,
// subnormals, the largest finite values, infinities and NaN. 1 plus 2^-52 is one unit above 1, and
// 2^53 plus 1 rounds to 2^53 itself.
TEST(DosSoftDouble, EdgeCasesInEveryPairing) {
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.5,
                          3.0,
                          0.1,
                          1024.0,
                          1048576.0,
                          360.0,
                          100.0,
                          29.0 / 50,
                          1e300,
                          -1e-300,
                          kMin,
                          kMin / 3,
                          kTiny,
                          -kTiny,
                          kMax,
                          -kMax,
                          kInf,
                          -kInf,
                          kNaN,
                          1.0 + std::ldexp(1.0, -52),
                          std::ldexp(1.0, 53) + 1};
  for (double a : cases)
    for (double b : cases) check_pair(a, b);
}

TEST(DosSoftDouble, PseudoRandomOperandsOfAllSizes) {
  // A fixed seed makes the 50000 operand pairs the same on every run.
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 50000; ++i) {
    // Exponents near each other most of the time, so that the operations
    // cancel, carry and round, and far apart sometimes.
    uint64_t a = random(), b = random();
    // On three iterations in four, b keeps its sign and fraction but takes a's exponent, so both
    // share one exponent.
    if (i % 4 != 0) b = (b & 0x800FFFFFFFFFFFFFull) | (a & 0x7FF0000000000000ull);
    // Every seventh iteration clears a's exponent field, leaving a subnormal, or zero if the
    // fraction is zero too.
    if (i % 7 == 0) a &= 0x800FFFFFFFFFFFFFull;  // subnormal
    check_pair(value(a), value(b));
  }
}

TEST(DosSoftDouble, DriveFiguresOfTheDosPrograms) {
  // Products and quotients as the drive figures form them.
  for (uint64_t total = 1; total <= 600; ++total)
    for (uint64_t avail = 0; avail <= total; avail += 7) {
      // Host figures, evaluated left to right: units times 512 times 4, over 1024.
      double free_k = static_cast<double>(avail) * 512.0 * 4.0 / 1024;
      double total_k = static_cast<double>(total) * 512.0 * 4.0 / 1024;
      // The soft chain takes the same steps in the same order, so each rounding has to land where
      // the host's does.
      DoubleBits soft_free = dos::soft_div(
          dos::soft_mul(dos::soft_mul(dos::soft_from_uint64(avail), bits(512.0)), bits(4.0)),
          bits(1024.0));
      ASSERT_TRUE(same(free_k, soft_free));
      // The percentage divides by the host's total_k and then multiplies by 100, as free_k /
      // total_k * 100 does.
      EXPECT_TRUE(same(free_k / total_k * 100,
                       dos::soft_mul(dos::soft_div(soft_free, bits(total_k)), bits(100.0))));
    }
}

TEST(DosSoftDouble, ConversionsTruncateAndRoundAsTheHost) {
  // 2^53 plus 1 and minus 2^53 minus 3 lie past what a double holds exactly, so conversion must
  // round; the unsigned view of negatives gives values near 2^64.
  const int64_t integers[] = {0,
                              1,
                              -1,
                              12345,
                              -12345,
                              INT32_MAX,
                              INT32_MIN,
                              (int64_t{1} << 53) + 1,
                              -(int64_t{1} << 53) - 3,
                              INT64_MAX,
                              INT64_MIN};
  for (int64_t n : integers) {
    EXPECT_TRUE(same(static_cast<double>(n), dos::soft_from_int64(n))) << n;
    EXPECT_TRUE(same(static_cast<double>(static_cast<uint64_t>(n)),
                     dos::soft_from_uint64(static_cast<uint64_t>(n))))
        << n;
  }
  const double reals[] = {0.0,     -0.0,     0.99,         -0.99,         1.5,    -1.5,    57.999,
                          32767.9, -32768.5, 2147483647.0, -2147483648.0, 9.2e18, -9.2e18, kTiny};
  for (double d : reals) {
    // Conversion truncates toward zero: -0.99 gives 0 and 57.999 gives 57.
    EXPECT_EQ(dos::soft_to_int64(bits(d)), static_cast<int64_t>(d)) << d;
    // The int32 check stays inside the int32 range, where the host cast is defined.
    if (std::fabs(d) < 2147483648.0) {
      EXPECT_EQ(dos::soft_to_int32(bits(d)), static_cast<int32_t>(d)) << d;
    }
  }
  // Beyond the range the x87 gives the lowest value.
  for (double d : {1e19, -1e19, kInf, kNaN}) EXPECT_EQ(dos::soft_to_int64(bits(d)), INT64_MIN);
  // 3e9 is past INT32_MAX, and the 32-bit conversion also gives its lowest value.
  EXPECT_EQ(dos::soft_to_int32(bits(3e9)), INT32_MIN);
}

}  // namespace
