// What the processor probe leaves behind: both type codes, the scratch word
// of the coprocessor test and the CPUID vendor text.
#pragma once

#include <cstdint>

namespace kiv {

struct cpu_probe_record {
  uint8_t cpu_type = 0;         // 0, 2, 3, 4 or the CPUID family
  uint8_t fpu_type = 0;         // 0 none, 1 present, 2 an 80287, 3 an 80387 (beside an 80386)
  uint16_t status_scratch = 0;  // the coprocessor's status, then control word
  char vendor[12] = {};         // CPUID leaf 0: EBX, EDX, ECX; no terminator
  char reference_vendor[12] = {'G', 'e', 'n', 'u', 'i', 'n', 'e', 'I', 'n', 't', 'e', 'l'};
};

// The record of the last detect_cpu.
extern cpu_probe_record cpu_probe;

}  // namespace kiv
