// The date and time display of the drive screen.
#pragma once

#include <cstdint>

namespace kiv {

void draw_clock(int16_t small_time, int16_t international);
// Blank the time line so that the next clock draws it on black.
void blank_time_line();

}  // namespace kiv
