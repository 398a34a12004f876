// Conventional and extended memory probes.
#include "probe/memory.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/pc.h"

namespace kiv {
namespace {

constexpr uint16_t kDamagedArena = 7;     // INT 21h error: memory control blocks destroyed
constexpr uint16_t kNotEnoughMemory = 8;  // INT 21h error: BX holds the largest block

}  // namespace

// Ask DOS for more paragraphs than can ever be free: the refusal names the
// largest free block. A damaged arena gives 0, and so does a request that
// was granted after all, once the block has been given back.
uint64_t free_conventional_bytes() {
  const pc::Allocation answer = pc::dos_allocate(0xFFFF);
  if (answer.ax == kNotEnoughMemory) return answer.bx * 16;
  if (answer.ax != kDamagedArena) pc::dos_release(answer.ax);
  return 0;
}

// The memory free before the program was loaded: the largest block plus what
// the program itself occupies.
void probe_free_memory() {
  sysinfo& info = the_run.sysinfo;
  info.mem_free_bytes = free_conventional_bytes() + pc::program_footprint();
  info.mem_free_kb = static_cast<uint32_t>(info.mem_free_bytes >> 10);
}

// The BIOS size of conventional memory in K (INT 12h).
uint32_t conventional_memory_kb() { return pc::bios_memory_kb(); }

// CMOS 18h holds the high byte of the extended memory size, 17h the low.
uint32_t extended_memory_kb() {
  const uint32_t high = pc::cmos_read(0x18);
  const uint32_t low = pc::cmos_read(0x17);
  const uint32_t kb = high * 256 + low;
  // The two CMOS bytes top out at 65535 K; a machine with more memory than
  // that tells its whole size through the widened service.
  return kb == 0xFFFF ? pc::extended_memory_kb_wide() : kb;
}

// Keep the extended memory size and its decimal text.
void probe_extended_memory() {
  sysinfo& info = the_run.sysinfo;
  info.ext_kb = extended_memory_kb();
  format_decimal(info.ext_kb, info.ext_kb_text, sizeof info.ext_kb_text);
}

// The whole memory of a present-day system in bytes; 0 on DOS.
void probe_system_memory() { the_run.sysinfo.total_memory_bytes = pc::system_memory_bytes(); }

}  // namespace kiv
