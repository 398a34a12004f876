// Processor type detection and the processor line.
#pragma once

#include <cstdint>

namespace kiv {

// cpu type in the high byte, coprocessor type in the low byte.
uint16_t detect_cpu();
// Split detect_cpu's result into cpu_code, fpu_code and cpu_name of sysinfo.
void choose_processor_name(uint16_t cpu_result);
void draw_processor_line();

}  // namespace kiv
