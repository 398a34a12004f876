// The date and time display of the drive screen.
#pragma once

#include <cstdint>

namespace kiv {

void draw_clock(int16_t small_time, int16_t international);

}  // namespace kiv
