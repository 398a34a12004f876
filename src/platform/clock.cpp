/*
 * Run time in microseconds, either a counter moved only by advance_us or monotonic time since
 * construction; any advance resets the count of idle polls.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/monotonic.h"

namespace platform {
namespace {

uint64_t steady_us() { return monotonic_ns() / 1000; }

}  // namespace

Clock::Clock() : real_start_us_(steady_us()) {}

uint64_t Clock::now_us() const {
  return virtual_time_ ? virtual_us_ : steady_us() - real_start_us_;
}

void Clock::advance_us(uint64_t microseconds) {
  if (!virtual_time_ || microseconds == 0) return;
  virtual_us_ += microseconds;
  idle_polls_ = 0;
}

void Clock::sleep_toward(uint64_t deadline_us, uint64_t slice_us) const {
  uint64_t now = now_us();
  if (now >= deadline_us) return;
  // At most one slice is slept, so callers loop: with 3000 µs left and a 1000 µs slice it sleeps
  // 1000.
  uint64_t slice = std::min(deadline_us - now, slice_us);
  std::this_thread::sleep_for(std::chrono::microseconds(slice));
}

bool Clock::idle_poll_frozen() {
  if (!virtual_time_) return false;
  return ++idle_polls_ > kFrozenPolls;
}

}  // namespace platform
