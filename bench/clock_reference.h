// The careful clock rate the speed figure is held against: the fastest of
// ten 10 ms chains of three-cycle multiplies. Each chain is timed by the
// thread's processor-time clock, not the wall clock, so that time spent
// waiting for the processor on a loaded machine does not count: it has no
// budget to keep, so reading that clock (a system call) costs nothing that
// matters here.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>

#include "platform/x86/clock_chains.h"

namespace bench {

inline uint64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

// Processor time of `blocks` blocks of the multiply chain.
inline uint64_t imul_chain_cpu_ns(uint64_t blocks) {
  uint64_t before = thread_cpu_ns();
  platform::time_chain(platform::Chain::imul, blocks);
  return thread_cpu_ns() - before;
}

// The fastest and the slowest of the ten chains, in Hz: how far the
// processor's own rate moved while the reference was taken.
struct ReferenceChains {
  uint64_t fastest_hz = 0, slowest_hz = 0;
};

inline ReferenceChains reference_chains() {
  using platform::Chain;
  // Size a 10 ms chain by the quickest of a few 1 ms runs.
  uint64_t block_ns = UINT64_MAX;
  for (int i = 0; i < 5; ++i)
    block_ns = std::min(block_ns, std::max<uint64_t>(imul_chain_cpu_ns(1000) / 1000, 1));
  const uint64_t blocks = std::max<uint64_t>(10'000'000 / block_ns, 1);
  uint64_t least_ns = UINT64_MAX, most_ns = 0;
  for (int i = 0; i < 10; ++i) {
    const uint64_t ns = std::max<uint64_t>(imul_chain_cpu_ns(blocks), 1);
    least_ns = std::min(least_ns, ns);
    most_ns = std::max(most_ns, ns);
  }
  const double cycles = static_cast<double>(blocks * platform::kChainBlock *
                                            platform::chain_cycles_per_instruction(Chain::imul));
  return {static_cast<uint64_t>(cycles * 1e9 / static_cast<double>(least_ns)),
          static_cast<uint64_t>(cycles * 1e9 / static_cast<double>(most_ns))};
}

inline uint64_t reference_clock_hz() { return reference_chains().fastest_hz; }

}  // namespace bench
