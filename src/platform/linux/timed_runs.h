// The speed test's two timed runs, executed for real: 20 divides or 20 bit
// scans, timed against the monotonic clock and counted in ticks of the PC's
// interval timer (1 193 180 Hz). On today's processors a run is far shorter
// than one tick, so the count is 0.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint64_t kTimerHz = 1'193'180;

// 20 x 16-bit signed divide of 0 by 1234; timer ticks that passed (16 bits).
uint16_t timed_idiv_run();
// 20 x 32-bit bit scan forward of 80000000h; timer ticks that passed.
uint16_t timed_bsf_run();

// The count of a timed run that no interruption lengthened: the run is
// taken again while it counts ticks, up to `tries` times, and the least
// count is kept. An interruption only ever adds ticks; a processor slow
// enough to need ticks for 20 instructions counts them every time.
uint16_t uninterrupted_ticks(uint16_t (*run)(), int tries = 8);

// Nanoseconds as timer ticks, truncated, as the 16-bit counter shows them.
uint16_t ns_to_timer_ticks(uint64_t ns);

}  // namespace platform
