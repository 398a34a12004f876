// The simulated PC's virtual clock: drawing time, and a run that stops
// moving in time.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/session.h"
#include "support.h"

namespace {

using platform::session;

// A simulated PC with these drawing costs, in graphics mode; its clock now.
uint64_t start_graphics(const std::string& costs) {
  test_support::use_sim_machine("[graphics]\n" + costs);
  int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, " ");
  setfillstyle(SOLID_FILL, 4);
  return session().clock().now_us();
}

TEST(SimClock, DrawingIsChargedPerCallAndPerPixel) {
  uint64_t before = start_graphics("call_us = 100\npixel_ns = 1000\n");
  bar(0, 0, 9, 9);  // 100 pixels
  EXPECT_EQ(session().clock().now_us() - before, 100u + 100u);
  before = session().clock().now_us();
  bar(-20, -20, -10, -10);  // wholly clipped: the call alone
  EXPECT_EQ(session().clock().now_us() - before, 100u);
  before = session().clock().now_us();
  pc::wait_ms(7);
  EXPECT_EQ(session().clock().now_us() - before, 7000u);
}

TEST(SimClock, FreeDrawingLeavesOnlyTheWaits) {
  uint64_t before = start_graphics("call_us = 0\npixel_ns = 0\n");
  bar(0, 0, 639, 479);
  EXPECT_EQ(session().clock().now_us(), before);
}

TEST(SimClockDeathTest, ARunThatStopsMovingInTimeEnds) {
  test_support::use_sim_machine("");
  EXPECT_EXIT(
      {
        for (;;) pc::bios_key_peek();
      },
      ::testing::ExitedWithCode(124), "made no progress in time");
}

}  // namespace
