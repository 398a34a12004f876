// A measuring run's frames: how long the program is busy between two waits
// (drawing and everything else), beside the graphics calls it made in that
// time and the pixels they wrote, by the interval timer. One line a frame
// in FRAMES.TXT, "waited_ms calls pixels busy_clocks kind": the waiting done
// before the frame's wait, and the last call that wrote pixels ("-" when
// none did). The first line, "overhead CLOCKS", is one reading of the timer,
// found at the start; each busy time holds one. Asked for with KIVFRAMES
// beside KIVTIMED. DOS writes the file at each wait, outside the busy time.
#pragma once

#include <cstdint>

namespace dos {

void measure_frames();
// A graphics call begins; it ends having written `pixels`.
void frame_call(const char* name);
void frame_drawn(uint32_t pixels);
// A wait begins after `waited_ms` of waiting so far; it has ended.
void frame_waits(uint32_t waited_ms);
void frame_resumes();
void end_frames();

}  // namespace dos
