// Conventional and extended memory probes.
#pragma once

#include <cstdint>

namespace kiv {

// Largest free DOS block in bytes, or 0.
uint64_t free_conventional_bytes();
// Fill mem_free_bytes and mem_free_kb of sysinfo (largest block + footprint).
void probe_free_memory();
// BIOS conventional memory size in K.
uint32_t conventional_memory_kb();
// Extended memory in K from the CMOS.
uint32_t extended_memory_kb();
// Fill ext_kb and ext_kb_text of sysinfo.
void probe_extended_memory();
// Fill total_memory_bytes of sysinfo (0 on DOS).
void probe_system_memory();

}  // namespace kiv
