#include "platform/linux/timed_runs.h"

#include "platform/monotonic.h"

namespace platform {

uint16_t ns_to_timer_ticks(uint64_t ns) {
  // Split so that the product cannot overflow for any span of the clock.
  uint64_t whole = ns / 1'000'000'000u, part = ns % 1'000'000'000u;
  uint64_t ticks = whole * kTimerHz + part * kTimerHz / 1'000'000'000u;
  return static_cast<uint16_t>(ticks & 0xFFFF);
}

uint16_t uninterrupted_ticks(uint16_t (*run)(), int tries) {
  uint16_t least = run();
  for (int i = 1; i < tries && least != 0; ++i) {
    uint16_t ticks = run();
    if (ticks < least) least = ticks;
  }
  return least;
}

// The twenty instructions are written out by the assembler (.rept), not
// looped, so that nothing but them lies between the two clock readings.

uint16_t timed_idiv_run() {
  uint64_t start = monotonic_ns();
#if defined(__x86_64__) || defined(__i386__)
  unsigned dividend = 0, high = 0;
  __asm__ volatile(
      ".rept 20\n\t"
      "idivw %w2\n\t"
      ".endr"
      : "+a"(dividend), "+d"(high)
      : "r"(static_cast<unsigned short>(1234))
      : "cc");
#else
  volatile int16_t quotient = 0;
  for (int i = 0; i < 20; ++i) quotient = static_cast<int16_t>(quotient / 1234);
#endif
  return ns_to_timer_ticks(monotonic_ns() - start);
}

uint16_t timed_bsf_run() {
  uint64_t start = monotonic_ns();
#if defined(__x86_64__) || defined(__i386__)
  unsigned operand = 0x80000000u, index = 0;
  __asm__ volatile(
      ".rept 20\n\t"
      "bsfl %1, %0\n\t"
      ".endr"
      : "=&r"(index)
      : "r"(operand)
      : "cc");
#else
  volatile unsigned index = 0;
  for (int i = 0; i < 20; ++i) index = static_cast<unsigned>(__builtin_ctz(0x80000000u));
#endif
  return ns_to_timer_ticks(monotonic_ns() - start);
}

}  // namespace platform
