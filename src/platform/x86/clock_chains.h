// The processor's clock rate measured on the spot: a long chain of dependent
// instructions of known latency (ADD reg,reg: one cycle; IMUL reg,reg: three)
// is timed against the monotonic clock in short samples after a short
// warm-up. Anything else the machine does (another process on the core, the
// hypervisor, an interrupt) only ever makes a sample slower, never faster, so
// the fastest sample gives the rate; sampling goes on, within a budget, until
// two more samples come close to it.
#pragma once

#include <cstdint>

namespace platform {

enum class Chain {
  add,   // one cycle per instruction
  imul,  // three cycles per instruction
};

// Instructions in one block of a chain, and cycles each costs.
constexpr uint64_t kChainBlock = 1000;
uint64_t chain_cycles_per_instruction(Chain chain);

// Run `blocks` blocks of the chain; nanoseconds taken.
uint64_t time_chain(Chain chain, uint64_t blocks);

// Under 5 ms of processor time in all: the drive screen measures on every
// drive pass.
struct ClockSampling {
  uint32_t warmup_us = 1'000;  // busy time before the first sample
  uint32_t sample_us = 100;    // length of one sample
  uint32_t min_samples = 6;    // taken in any case
  uint32_t max_samples = 24;   // taken at most, while the fastest stands alone
  uint32_t agree_ppm = 5'000;  // how close the confirming samples come (0.5 %)
};

// The fastest samples of one measurement. The figure is the fastest rate;
// it is settled once two more samples come within `agree_ppm` of it.
class FastestSamples {
 public:
  explicit FastestSamples(uint32_t agree_ppm) : agree_ppm_(agree_ppm) {}
  void add(uint64_t rate_hz);
  bool settled() const;
  // The rate in Hz; 0 with no sample.
  uint64_t figure() const { return fastest_[0]; }

 private:
  uint64_t fastest_[3] = {};  // fastest first
  uint32_t agree_ppm_;
};

// Keep the core busy with the chain for `warmup_us` so that it runs at its
// working clock; the blocks of one sample of about `sample_us`.
uint64_t warm_up_and_size_sample(Chain chain, uint32_t warmup_us, uint32_t sample_us);
// One sample of `blocks` blocks as a rate in Hz; 0 when it could not be timed.
uint64_t sample_rate_hz(Chain chain, uint64_t blocks);

// The clock rate in Hz by the chain; 0 when no sample could be timed.
uint64_t measure_clock_hz(Chain chain, const ClockSampling& sampling = {});

}  // namespace platform
