// Time on a DOS PC from the programmable interval timer: channel 0 counts
// 1 193 182 clocks a second and the BIOS counts its wraps (18.2 a second) at
// 0040h:006Ch. Read together they give the time to a clock, on any AT-class
// PC and in any emulator that emulates the timer in its own time.
#pragma once

#include <cstdint>

namespace dos {

constexpr uint32_t kTimerHz = 1193182;

// Put channel 0 into mode 2 (rate generator) with the BIOS's divisor of
// 65536: the same 18.2 interrupts a second, with a count that steps down by
// one each clock (in the square-wave mode 3 most BIOSes set it steps by two
// and runs through twice a period, which says nothing certain about the
// time). Done once; later calls do nothing.
void timer_take_over();

// The count of channel 0, latched and read in one go.
uint16_t timer_count();

// Timer clocks since midnight: the BIOS tick count times 65536 plus the
// clocks of the current period. Takes the timer over first.
uint64_t timer_clocks();

// Wait until `clocks` timer clocks have passed since the call.
void timer_wait(uint32_t clocks);

}  // namespace dos
