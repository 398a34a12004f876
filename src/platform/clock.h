// The run's clock. In virtual time waits move the clock on at once (a
// headless run, the simulated PC); in real time they sleep. The clock also
// knows when a run must stop: at its end time, or when it keeps polling
// without time moving (a program stuck in a loop that never waits).
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  Clock();

  void set_virtual_time(bool on) { virtual_time_ = on; }
  bool virtual_time() const { return virtual_time_; }
  // Microseconds since the start of the run.
  uint64_t now_us() const;
  // Move the virtual clock on (real time moves by itself).
  void advance_us(uint64_t microseconds);
  // Sleep in real time until `deadline_us` or for at most `slice_us`.
  void sleep_toward(uint64_t deadline_us, uint64_t slice_us) const;

  // The run ends at this millisecond (virtual time).
  void set_until_ms(uint64_t ms) { until_ms_ = ms; }
  bool past_until() const { return now_us() / 1000 >= until_ms_; }

  // A poll that found nothing to do; true once so many came in a row with
  // the virtual clock standing still that the run counts as frozen.
  bool idle_poll_frozen();
  static constexpr uint64_t kFrozenPolls = 20'000'000;

 private:
  bool virtual_time_ = true;
  uint64_t virtual_us_ = 0;
  uint64_t real_start_us_ = 0;
  uint64_t until_ms_ = 24ull * 3600 * 1000;
  uint64_t idle_polls_ = 0;
};

}  // namespace platform
