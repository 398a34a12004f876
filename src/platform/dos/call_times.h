// A measuring run's table of the time each kind of graphics call takes, by
// the interval timer: how many calls of each name were made and the timer
// clocks they took, noted into the test record beside each clock mark and
// started afresh there. Asked for with KIVCALLTIMES beside KIVTIMED; the
// timer is read twice a call, so the figures of such a run are a little
// above those of a plain timed run.
#pragma once

namespace dos {

void measure_call_times();
// A graphics call of this name begins; it ends at call_ends().
void call_begins(const char* name);
void call_ends();
// Note each kind's count and clocks since the last time ("calls NAME count
// clocks") and start again.
void record_call_times();

}  // namespace dos
