#include "platform/dos/pit_clock.h"

#include "platform/dos/real_mode.h"

namespace dos {
namespace {

bool taken_over = false;

uint32_t bios_ticks() { return far_read16(0x40, 0x6C) | uint32_t{far_read16(0x40, 0x6E)} << 16; }

}  // namespace

void timer_take_over() {
  if (taken_over) return;
  taken_over = true;
  // Channel 0, low then high byte, mode 2, binary; divisor 0: 65536.
  asm volatile(
      "pushfl\n\tcli\n\t"
      "movb $0x34, %%al\n\toutb %%al, $0x43\n\t"
      "xorb %%al, %%al\n\toutb %%al, $0x40\n\toutb %%al, $0x40\n\t"
      "popfl"
      :
      :
      : "eax", "memory", "cc");
}

uint16_t timer_count() {
  // Latch channel 0, then its low and high bytes, with no interrupt between.
  uint16_t count;
  asm volatile(
      "pushfl\n\tcli\n\t"
      "xorb %%al, %%al\n\toutb %%al, $0x43\n\t"
      "inb $0x40, %%al\n\tmovb %%al, %%ah\n\tinb $0x40, %%al\n\txchgb %%al, %%ah\n\t"
      "popfl"
      : "=a"(count)
      :
      : "memory", "cc");
  return count;
}

uint64_t timer_clocks() {
  timer_take_over();
  // The tick count read on both sides of the count: equal, no interrupt
  // came between them and the two belong together.
  for (;;) {
    uint32_t ticks = bios_ticks();
    uint16_t count = timer_count();
    if (bios_ticks() == ticks) return uint64_t{ticks} << 16 | static_cast<uint16_t>(0 - count);
  }
}

void timer_wait(uint32_t clocks) {
  timer_take_over();
  // The count steps down by one a clock and wraps every 65536; it is read
  // far more often than that, so each difference is the clocks between two
  // readings.
  uint16_t last = timer_count();
  while (clocks > 0) {
    uint16_t now = timer_count();
    uint16_t passed = static_cast<uint16_t>(last - now);
    last = now;
    if (passed >= clocks) return;
    clocks -= passed;
  }
}

}  // namespace dos
