// Processor speed measurement and the speed line.
#pragma once

#include <cstdint>

namespace kiv {

uint16_t time_idiv_run();
uint16_t time_bsf_run();
// Measure with the run `cpu_code` selects and draw "Speed tested ..".
void show_speed(int16_t cpu_code);

}  // namespace kiv
