// The processor's clock rate measured on the spot: a long chain of dependent
// instructions of known latency (ADD reg,reg: one cycle; IMUL reg,reg: three)
// is timed against the monotonic clock in short samples after a short
// warm-up, and the median sample gives the rate: a few samples that an
// interruption or a clock change made slow (or a stray fast one) do not move
// it.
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

// Under 5 ms in all: the drive screen measures on every drive pass.
struct ClockSampling {
  uint32_t warmup_us = 1'250;  // busy time before the first sample
  uint32_t sample_us = 250;    // length of one sample
  uint32_t samples = 14;       // at most kMaxSamples
};
constexpr uint32_t kMaxSamples = 64;

// The clock rate in Hz by the chain; 0 when no sample could be timed.
uint64_t measure_clock_hz(Chain chain, const ClockSampling& sampling = {});

}  // namespace platform
