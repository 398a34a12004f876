// The divisions that round toward minus infinity, on both sides of the
// 32-bit range; the 128-bit products and sums the ellipse test needs for the
// largest radii, against the host compiler's own 128-bit integers.
#include <gtest/gtest.h>

#include <cstdint>

#include "drawing/arith.h"

namespace {

__extension__ typedef unsigned __int128 Native;

Native native(gfx::Wide w) { return (Native(w.high) << 64) | w.low; }

constexpr uint64_t kMax = ~uint64_t{0};

TEST(GraphicsArith, FloorDivisionRoundsDownInsideAndOutside32Bits) {
  constexpr int64_t kMin32 = INT32_MIN, kMax32 = INT32_MAX;
  struct Case {
    int64_t a, b, floor;
  };
  const Case cases[] = {
      {7, 2, 3},
      {-7, 2, -4},
      {-8, 2, -4},
      {0, 5, 0},
      {kMin32, 1, kMin32},
      {kMin32, 3, -715827883},
      {kMax32, 2, 1073741823},
      {kMax32 + 1, 2, 1073741824},
      {kMin32 - 1, 2, -1073741825},
      {-1, int64_t{1} << 32, -1},
      {(int64_t{1} << 32) - 1, kMax32 + 1, 1},
      {-(int64_t{1} << 40), 3, -366503875926},
  };
  for (const Case& c : cases) EXPECT_EQ(gfx::floor_div(c.a, c.b), c.floor) << c.a << " / " << c.b;
  // Halves upward, on both sides of 0 and of the 32-bit range.
  EXPECT_EQ(gfx::round_div(5, 2), 3);
  EXPECT_EQ(gfx::round_div(-5, 2), -2);
  EXPECT_EQ(gfx::round_div(kMax32, 2), 1073741824);
  EXPECT_EQ(gfx::round_div(kMin32 - 1, 2), -1073741824);
}

TEST(GraphicsArith, WideProductsSumsAndComparisonsMatchNative) {
  const uint64_t values[] = {
      0, 1, 3, 0xFFFFFFFFu, 0x100000000u, 0x123456789ABCDEFull, kMax >> 1, kMax - 1, kMax};
  for (uint64_t a : values) {
    for (uint64_t b : values) {
      SCOPED_TRACE(testing::Message() << a << " * " << b);
      gfx::Wide p = gfx::wide_product(a, b);
      EXPECT_TRUE(native(p) == Native(a) * Native(b));
      EXPECT_TRUE(native(gfx::wide_times4(p)) == Native(a) * Native(b) * 4);
      gfx::Wide q = gfx::wide_product(b, kMax - a);
      EXPECT_TRUE(native(gfx::wide_sum(p, q)) == native(p) + native(q));
      EXPECT_EQ(gfx::wide_at_most(p, q), native(p) <= native(q));
    }
  }
}

}  // namespace
