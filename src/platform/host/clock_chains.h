// The processor's clock rate measured on the spot: a long chain of dependent
// instructions of known latency (ADD reg,reg: one cycle; IMUL reg,reg: three)
// is timed against the monotonic clock in many short samples after a short
// warm-up, and the fastest sample gives the rate (interruptions only ever
// make a sample slower).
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

struct ClockSampling {
  uint32_t warmup_us = 20'000;  // busy time before the first sample
  uint32_t sample_us = 750;     // length of one sample (0.5 to 1 ms)
  uint32_t samples = 40;
};

// The clock rate in Hz by the chain; 0 when no sample could be timed.
uint64_t measure_clock_hz(Chain chain, const ClockSampling& sampling = {});

}  // namespace platform
