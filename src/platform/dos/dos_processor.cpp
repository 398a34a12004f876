// The processor's own steps for the processor probe and the timed runs of
// the speed measurement, as the instructions they stand for.
#include "platform/dos/dos_machine.h"
#include "platform/pc.h"

namespace dos {
bool coprocessor_in_use = false;
}  // namespace dos

namespace pc {

// ---- the timed runs ------------------------------------------------------------
// Channel 2 counts down from 65536 in mode 4 while 20 written-out
// instructions run with interrupts off; the count is read back unlatched,
// low byte first, and negated.

#define KIV_TIMER_START                                     \
  "cli\n\t"                                                 \
  "movb $0xB8, %%al\n\toutb %%al, $0x43\n\t"                \
  "inb $0x61, %%al\n\torb $1, %%al\n\toutb %%al, $0x61\n\t" \
  "xorb %%al, %%al\n\toutb %%al, $0x42\n\toutb %%al, $0x42\n\t"
#define KIV_TIMER_READ                     \
  "inb $0x42, %%al\n\tmovb %%al, %%cl\n\t" \
  "inb $0x42, %%al\n\tmovb %%al, %%ch\n\t" \
  "negw %%cx\n\t"                          \
  "sti"
#define KIV_TIMES_20(i) i i i i i i i i i i i i i i i i i i i i

uint16_t timer_run_idiv() {
  uint16_t ticks;
  asm volatile("movw $1234, %%bx\n\txorw %%dx, %%dx\n\t" KIV_TIMER_START
               "xorw %%ax, %%ax\n\t" KIV_TIMES_20("idivw %%bx\n\t") KIV_TIMER_READ
               : "=c"(ticks)
               :
               : "eax", "ebx", "edx", "cc");
  dos::record("timer_idiv", {ticks});
  return ticks;
}

uint16_t timer_run_bsf() {
  uint16_t ticks;
  asm volatile(KIV_TIMER_START "movl $0x80000000, %%ebx\n\t" KIV_TIMES_20("bsfl %%ebx, %%edx\n\t")
                   KIV_TIMER_READ
               : "=c"(ticks)
               :
               : "eax", "ebx", "edx", "cc");
  dos::record("timer_bsf", {ticks});
  return ticks;
}

// A DOS PC has no other measurement of its clock.
uint64_t processor_clock_hz() { return 0; }

// ---- flags and CPUID -------------------------------------------------------------

uint16_t cpu_flags16_write_read(uint16_t value) {
  uint16_t back;
  asm volatile("pushfw\n\tpushw %1\n\tpopfw\n\tpushfw\n\tpopw %0\n\tpopfw"
               : "=r"(back)
               : "r"(value)
               : "cc");
  dos::record("flags16", {value, back});
  return back;
}

uint32_t cpu_flags32_read() {
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  return flags;
}

uint32_t cpu_flags32_write_read(uint32_t value) {
  uint32_t back;
  asm volatile("pushfl\n\tpushl %1\n\tpopfl\n\tpushfl\n\tpopl %0\n\tpopfl"
               : "=r"(back)
               : "r"(value)
               : "cc");
  dos::record("flags32", {value, back});
  return back;
}

CpuidResult cpu_cpuid(uint32_t leaf) {
  CpuidResult r;
  asm volatile("cpuid" : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx) : "a"(leaf), "c"(0));
  dos::record("cpuid", {leaf, r.eax, r.ebx, r.ecx, r.edx});
  return r;
}

// ---- the coprocessor ---------------------------------------------------------------

void fpu_init_nowait() { asm volatile("fninit"); }

uint16_t fpu_status_nowait(uint16_t scratch) {
  asm volatile("fnstsw %0" : "+m"(scratch));
  dos::record("fpu_status", {scratch});
  return scratch;
}

uint16_t fpu_control_nowait(uint16_t scratch) {
  asm volatile("fnstcw %0" : "+m"(scratch));
  dos::record("fpu_control", {scratch});
  // A coprocessor is there: from now on it rounds every result to the 53
  // bits of a double, so that the program's figures come out as on any
  // other machine (FNINIT left it at 64).
  if ((scratch & 0x103F) == 0x003F) {
    uint16_t control = static_cast<uint16_t>((scratch & ~0x0300) | 0x0200);
    asm volatile("fldcw %0" : : "m"(control));
    dos::coprocessor_in_use = !dos::software_arithmetic_asked;
  }
  return scratch;
}

uint16_t fpu_infinity_compare() {
  static const float kZero = 0.0f;
  uint16_t status;
  asm volatile(
      "fld1\n\tfdivs %1\n\t"  // +infinity
      "fld %%st(0)\n\tfchs\n\t"
      "fcompp\n\tfnstsw %%ax"
      : "=a"(status)
      : "m"(kZero)
      : "cc");
  dos::record("fpu_infinity", {status});
  return status;
}

}  // namespace pc
