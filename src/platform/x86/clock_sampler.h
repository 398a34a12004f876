// The clock rate measured in the background while the start goes on. A
// measurement of a few milliseconds gives the rate of those milliseconds,
// and on a shared machine a core can run slower for some milliseconds, or
// one core slower than the other. So the samples are taken in short bursts
// spread over the start, each burst on the next core the process may use,
// and the fastest sample that others confirm gives the rate, as in
// measure_clock_hz. The bursts cost next to no wall time: they run on their
// own thread while the program reads its files and draws, and end when the
// rate is asked for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/x86/clock_chains.h"

namespace platform {

// Under 5 ms of processor time in all.
struct SpreadSampling {
  uint32_t warmup_us = 1'000;      // busy time before the first burst
  uint32_t sample_us = 100;        // length of one sample
  uint32_t bursts = 8;             // bursts at most, until asked
  uint32_t samples_per_burst = 3;  // samples in each burst
  uint32_t burst_gap_us = 1'500;   // idle time between two bursts
  uint32_t extra_samples = 12;     // taken at most after the bursts while
                                   // the fastest stands alone
  uint32_t agree_ppm = 5'000;      // how close the confirming samples come
  bool each_core = true;           // bursts take the allowed cores in turn
};

class ClockSampler {
 public:
  ClockSampler() = default;
  ClockSampler(const ClockSampler&) = delete;
  ClockSampler& operator=(const ClockSampler&) = delete;
  // Stops the bursts still to come and waits for the thread.
  ~ClockSampler();

  // Begin sampling on a thread of its own; false when it cannot start (no
  // thread), and nothing was begun.
  bool start(Chain chain, const SpreadSampling& sampling = {});
  bool started() const { return thread_.joinable(); }
  // The rate in Hz; 0 when never started or no sample could be timed. The
  // burst under way is finished and those still to come are left out;
  // while the fastest sample stands alone a few more are taken.
  uint64_t figure();

 private:
  // What the sampling thread is told: finish with the samples it has (the
  // rate is wanted now), or stop (nobody will ask).
  enum class Call { none, finish, stop };
  void tell(Call call);
  void run(Chain chain, SpreadSampling sampling);
  // Idle for `us`, or less when told something; what it was told.
  Call idle(uint32_t us);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<Call> call_{Call::none};  // written under mutex_
  std::atomic<uint64_t> figure_{0};
};

}  // namespace platform
