// The 128-bit products and sums the ellipse test needs for the largest
// radii, against the host compiler's own 128-bit integers.
#include <gtest/gtest.h>

#include <cstdint>

#include "drawing/arith.h"

namespace {

__extension__ typedef unsigned __int128 Native;

Native native(gfx::Wide w) { return (Native(w.high) << 64) | w.low; }

constexpr uint64_t kMax = ~uint64_t{0};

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
