// The processor's own name, as the processor itself gives it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The brand text of CPUID leaves 80000002h to 80000004h, without its
// leading and trailing blanks; empty where the processor has none (no
// extended leaves, or not an x86 processor).
std::string read_processor_brand();

// The 48 bytes of the three leaves as a text, trimmed (the decoding step of
// read_processor_brand, apart for the tests).
std::string brand_from_registers(const uint32_t (&words)[12]);

}  // namespace platform
