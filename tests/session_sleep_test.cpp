// Real-time waits with a display that wakes on input: the program's short
// polls are slept together; once the picture has stood still they run
// ahead as far as the clock's next second, so that a still screen wakes the
// host about once a second; a picture that keeps changing keeps the short
// batches, and a long pause is slept when it is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/session.h"
#include "support.h"

namespace {

// A display that sleeps every wait it is asked for and notes its length.
class SleepingDisplay final : public platform::Display {
 public:
  explicit SleepingDisplay(std::vector<int>& waits) : waits_(waits) {}
  bool open(const platform::Framebuffer&) override { return true; }
  void close() override {}
  void pump(const platform::Framebuffer&, platform::InputSink&) override {}
  bool wait_for_input(int timeout_ms) override {
    waits_.push_back(timeout_ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return false;
  }

 private:
  std::vector<int>& waits_;
};

platform::Session& real_time_session(std::vector<int>& waits) {
  test_support::use_sim_machine();
  platform::Session& session = platform::session();
  session.clock().set_virtual_time(false);
  session.video().set_display(std::make_unique<SleepingDisplay>(waits));
  EXPECT_TRUE(session.video().open());
  return session;
}

TEST(SessionSleep, AStillPictureSleepsToTheClocksNextSecond) {
  std::vector<int> waits;
  platform::Session& session = real_time_session(waits);
  for (int i = 0; i < 1600; ++i) session.wait_us(1000);
  // Batches of 30 ms would be 53 sleeps; the still picture needs the first
  // 250 ms of them, then about one a second.
  EXPECT_LE(waits.size(), 15u);
  EXPECT_GE(*std::max_element(waits.begin(), waits.end()), 300);
  // The program's time (1.6 s) runs ahead of the clock, but never past the
  // clock's next second, and is never behind it.
  const uint64_t now = session.clock().now_us();
  EXPECT_LE(1'600'000u, (now / 1'000'000 + 1) * 1'000'000);
  EXPECT_LE(now, 1'600'000u + 31'000);
}

TEST(SessionSleep, AChangingPictureKeepsTheShortBatches) {
  std::vector<int> waits;
  platform::Session& session = real_time_session(waits);
  for (int i = 0; i < 600; ++i) {
    if (i % 20 == 0) ++session.framebuffer().generation;
    session.wait_us(1000);
  }
  ASSERT_FALSE(waits.empty());
  EXPECT_LE(*std::max_element(waits.begin(), waits.end()), 31);
}

TEST(SessionSleep, APauseIsSleptWhenItIsMade) {
  std::vector<int> waits;
  platform::Session& session = real_time_session(waits);
  uint64_t waited_us = 0;
  for (int i = 0; i < 400; ++i, waited_us += 1000) session.wait_us(1000);
  // The polls have run ahead; a saver's pause catches the clock up at once.
  session.wait_us(600'000);
  waited_us += 600'000;
  EXPECT_GE(session.clock().now_us(), waited_us);
}

}  // namespace
