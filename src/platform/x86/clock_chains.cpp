#include "platform/x86/clock_chains.h"

#include <algorithm>
#include <utility>

#include "platform/monotonic.h"

namespace platform {
namespace {

#if defined(__x86_64__)

// Each block is 1000 instructions that each wait for the one before; the
// loop's own decrement and branch run beside the chain, not in it.
void run_add_blocks(uint64_t blocks) {
  uint64_t value = 0, step = 1;
  __asm__ volatile(
      "1:\n\t"
      ".rept 1000\n\t"
      "addq %2, %0\n\t"
      ".endr\n\t"
      "decq %1\n\t"
      "jnz 1b"
      : "+r"(value), "+r"(blocks)
      : "r"(step)
      : "cc");
}

void run_imul_blocks(uint64_t blocks) {
  uint64_t value = 1, factor = 1;
  __asm__ volatile(
      "1:\n\t"
      ".rept 1000\n\t"
      "imulq %2, %0\n\t"
      ".endr\n\t"
      "decq %1\n\t"
      "jnz 1b"
      : "+r"(value), "+r"(blocks)
      : "r"(factor)
      : "cc");
}

#else

// Elsewhere a plain dependent chain; the compiler's code is close enough.
void run_add_blocks(uint64_t blocks) {
  volatile uint64_t sink = 0;
  uint64_t value = 0;
  for (uint64_t i = 0; i < blocks * kChainBlock; ++i) value = value + (i | 1);
  sink = value;
  (void)sink;
}

void run_imul_blocks(uint64_t blocks) {
  volatile uint64_t sink = 0;
  uint64_t value = 1;
  for (uint64_t i = 0; i < blocks * kChainBlock; ++i) value = value * (i | 1);
  sink = value;
  (void)sink;
}

#endif

}  // namespace

uint64_t chain_cycles_per_instruction(Chain chain) { return chain == Chain::add ? 1 : 3; }

uint64_t time_chain(Chain chain, uint64_t blocks) {
  if (blocks == 0) return 0;
  uint64_t start = monotonic_ns();
  if (chain == Chain::add)
    run_add_blocks(blocks);
  else
    run_imul_blocks(blocks);
  return monotonic_ns() - start;
}

void FastestSamples::add(uint64_t rate_hz) {
  for (uint64_t& kept : fastest_)
    if (rate_hz > kept) std::swap(rate_hz, kept);
}

bool FastestSamples::settled() const {
  // The third fastest within agree_ppm of the fastest; rates stay far below
  // 2^64 / 10^6.
  return fastest_[2] != 0 && fastest_[2] * 1'000'000 >= fastest_[0] * (1'000'000 - agree_ppm_);
}

uint64_t warm_up_and_size_sample(Chain chain, uint32_t warmup_us, uint32_t sample_us) {
  // Learn how long one block takes while warming up (at best: an
  // interrupted run says nothing about the chain).
  uint64_t blocks = 16, spent_ns = 0, block_ns = UINT64_MAX;
  do {
    uint64_t ns = time_chain(chain, blocks);
    spent_ns += ns;
    block_ns = std::min(block_ns, std::max<uint64_t>(ns / blocks, 1));
    if (ns < 100'000) blocks *= 2;
  } while (spent_ns < uint64_t{warmup_us} * 1000);
  return std::max<uint64_t>(uint64_t{sample_us} * 1000 / block_ns, 1);
}

uint64_t sample_rate_hz(Chain chain, uint64_t blocks) {
  const uint64_t cycles = blocks * kChainBlock * chain_cycles_per_instruction(chain);
  uint64_t ns = time_chain(chain, blocks);
  if (ns == 0) return 0;
  return static_cast<uint64_t>(static_cast<double>(cycles) * 1e9 / static_cast<double>(ns));
}

uint64_t measure_clock_hz(Chain chain, const ClockSampling& sampling) {
  const uint64_t blocks = warm_up_and_size_sample(chain, sampling.warmup_us, sampling.sample_us);
  FastestSamples samples(sampling.agree_ppm);
  for (uint32_t taken = 1; taken <= sampling.max_samples; ++taken) {
    samples.add(sample_rate_hz(chain, blocks));
    if (taken >= sampling.min_samples && samples.settled()) break;
  }
  return samples.figure();
}

}  // namespace platform
