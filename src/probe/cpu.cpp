// Processor type detection: flag tests, CPUID and the coprocessor test, as
// the machine-level steps of the platform, in their fixed order.
#include "probe/cpu.h"

#include "platform/pc.h"
#include "probe/cpu_probe_record.h"

namespace kiv {

cpu_probe_record cpu_probe;

namespace {

// The flags a DOS program runs with (interrupts on, reserved bit 1 set). The
// platform writes and reads the flags in one step, and the tests below only
// change bits 12 to 15, so this image stands for the flags read on entry.
constexpr uint16_t kEntryFlags = 0x0202;
constexpr uint16_t kHighNibble = 0xF000;          // flags bits 12-15
constexpr uint32_t kAlignmentCheck = 0x00040000;  // AC, bit 18
constexpr uint32_t kIdFlag = 0x00200000;          // ID, bit 21
constexpr uint16_t kScratchPreset = 0x5A5A;
constexpr uint16_t kControlMask = 0x103F;
constexpr uint16_t kControlAfterInit = 0x003F;
constexpr uint16_t kZeroFlag = 0x0040;  // in the low byte of the flags

// Store EBX, EDX, ECX of CPUID leaf 0 as the 12-character vendor text.
void store_vendor(const pc::CpuidResult& leaf0) {
  const uint32_t words[3] = {leaf0.ebx, leaf0.edx, leaf0.ecx};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b)
      cpu_probe.vendor[w * 4 + b] = static_cast<char>(words[w] >> (8 * b));
}

bool vendor_is_intel() {
  for (int i = 0; i < 12; ++i)
    if (cpu_probe.vendor[i] != cpu_probe.reference_vendor[i]) return false;
  return true;
}

// The processor generation. Each test decides or hands over to the next; a
// 32-bit step runs only once the 16-bit tests showed an 80386 or later, and
// CPUID only once the ID flag toggled.
uint8_t processor_type() {
  const uint16_t flags = kEntryFlags;
  uint16_t back = pc::cpu_flags16_write_read(static_cast<uint16_t>(flags & 0x0FFF));
  if ((back & kHighNibble) == kHighNibble) return 0;  // bits 12-15 stuck at 1: 8086/8088
  back = pc::cpu_flags16_write_read(static_cast<uint16_t>(flags | kHighNibble));
  if ((back & kHighNibble) == 0) return 2;  // stuck at 0: 80286

  const uint32_t eflags = pc::cpu_flags32_read();
  if (pc::cpu_flags32_write_read(eflags ^ kAlignmentCheck) == eflags) return 3;  // AC fixed: 80386
  pc::cpu_flags32_write_read(eflags);  // AC back as it was

  if (pc::cpu_flags32_write_read(eflags ^ kIdFlag) == eflags) return 4;  // no CPUID: 80486
  const pc::CpuidResult leaf0 = pc::cpu_cpuid(0);
  store_vendor(leaf0);
  if (!vendor_is_intel() || leaf0.eax < 1) return 4;
  return static_cast<uint8_t>((pc::cpu_cpuid(1).eax & 0x0F00) >> 8);
}

// The coprocessor: only non-waiting instructions until one has been seen.
uint8_t coprocessor_type(uint8_t cpu_type) {
  pc::fpu_init_nowait();
  cpu_probe.status_scratch = pc::fpu_status_nowait(kScratchPreset);
  if ((cpu_probe.status_scratch & 0x00FF) != 0) return 0;  // nothing stored
  cpu_probe.status_scratch = pc::fpu_control_nowait(cpu_probe.status_scratch);
  if ((cpu_probe.status_scratch & kControlMask) != kControlAfterInit) return 0;
  if (cpu_type != 3) return 1;
  // Beside an 80386: an 80287 closes infinity projectively, so +inf and
  // -inf compare equal. The status word's high byte goes into the flags,
  // where C3 (status bit 14) lands on the zero flag.
  const uint16_t status = pc::fpu_infinity_compare();
  const uint8_t flags = static_cast<uint8_t>(status >> 8);
  return (flags & kZeroFlag) != 0 ? 2 : 3;
}

}  // namespace

// Detect the processor and coprocessor: type in the high byte, coprocessor
// in the low byte. The 16-bit flags are written and read back in one
// platform step that puts them back at once, so nothing is left to restore
// on return.
uint16_t detect_cpu() {
  cpu_probe = cpu_probe_record{};
  cpu_probe.cpu_type = processor_type();
  cpu_probe.fpu_type = coprocessor_type(cpu_probe.cpu_type);
  return static_cast<uint16_t>(cpu_probe.cpu_type << 8 | cpu_probe.fpu_type);
}

}  // namespace kiv
