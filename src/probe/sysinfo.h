// Facts about the machine, gathered once at start-up.
#pragma once

#include <cstdint>

namespace kiv {

constexpr int kSystemNameSize = 16;
constexpr int kBrandSize = 33;  // 32 characters, the longest name the line may hold
// The processor's own name in the 8x8 font's double or single size, or in
// the small type, which fits names longer than 20 characters.
constexpr int16_t kBrandInSmallType = 3;

struct sysinfo {
  // Processor and coprocessor.
  int16_t cpu_code = 0;
  int16_t fpu_code = 0;
  const char* cpu_name = " ";
  // Memory: widened from the 16- and 32-bit fields of DOS so that a modern
  // host's figures fit.
  uint64_t mem_free_bytes = 0;
  uint32_t mem_free_kb = 0;
  uint32_t ext_kb = 0;
  char ext_kb_text[12] = {};
  // DOS and Windows.
  char version_major_text[6] = {};
  char version_minor_text[6] = {};
  int16_t windows_code = 0;
  // CD-ROM (cdrom_first 1 = A once start-up has raised it) and mouse.
  uint16_t cdrom_count = 0;
  uint16_t cdrom_first = 0;
  int16_t mouse_present = 0;
  // A present-day system (all empty or 0 on DOS): its name, the processor's
  // own name as the processor line shows it and in which size of the 8x8
  // font (or kBrandInSmallType), and the whole memory in bytes.
  char system_name[kSystemNameSize] = {};
  char cpu_brand[kBrandSize] = {};
  int16_t cpu_brand_size = 0;
  uint64_t total_memory_bytes = 0;
};

}  // namespace kiv
