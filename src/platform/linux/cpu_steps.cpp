#include "platform/linux/cpu_steps.h"

namespace platform::cpu_steps {

#if defined(__x86_64__)

namespace {
constexpr uint16_t kTrapFlag = 0x0100;  // TF, bit 8
}

// Every block that pushes first steps over the red zone below the stack
// pointer, where the compiler may keep a leaf function's locals, and takes
// its operands in registers only (a stack-relative operand would move with
// the pushes).

uint16_t flags16_write_read(uint16_t value) {
  uint16_t back = static_cast<uint16_t>(value & ~kTrapFlag);
  __asm__ volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"  // keep the flags in force
      "pushw %w0\n\t"
      "popfw\n\t"  // write the 16-bit flags
      "pushfw\n\t"
      "popw %w0\n\t"  // and read them back
      "popfq\n\t"     // put the flags in force back
      "lea 128(%%rsp), %%rsp"
      : "+r"(back)
      :
      : "memory", "cc");
  return back;
}

uint32_t flags32_read() {
  uint64_t flags = 0;
  __asm__ volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"
      "popq %0\n\t"
      "lea 128(%%rsp), %%rsp"
      : "=r"(flags)
      :
      : "memory");
  return static_cast<uint32_t>(flags);
}

uint32_t flags32_write_read(uint32_t value) {
  uint64_t low = value & ~uint32_t{kTrapFlag};
  uint64_t back = 0;
  // The stack pointer stays a multiple of 8 here, so the pushes cannot fault
  // while the alignment-check bit is set.
  __asm__ volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"  // keep the flags in force
      "movq (%%rsp), %0\n\t"
      "shrq $32, %0\n\t"
      "shlq $32, %0\n\t"  // their upper half
      "orq %1, %0\n\t"    // with the new lower half
      "pushq %0\n\t"
      "popfq\n\t"  // write
      "pushfq\n\t"
      "popq %0\n\t"  // read back
      "popfq\n\t"    // put the flags in force back
      "lea 128(%%rsp), %%rsp"
      : "=&r"(back)
      : "r"(low)
      : "memory", "cc");
  return static_cast<uint32_t>(back);
}

pc::CpuidResult cpuid(uint32_t leaf) {
  pc::CpuidResult r{};
  __asm__ volatile("cpuid"
                   : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx)
                   : "a"(leaf), "c"(0));
  return r;
}

void fpu_init() { __asm__ volatile("fninit" ::: "memory"); }

uint16_t fpu_status(uint16_t scratch) {
  __asm__ volatile("fnstsw %0" : "+m"(scratch));
  return scratch;
}

uint16_t fpu_control(uint16_t scratch) {
  __asm__ volatile("fnstcw %0" : "+m"(scratch));
  return scratch;
}

uint16_t fpu_infinity_compare() {
  uint16_t status = 0;
  // The divide is written as its opcode (DE F9: ST(1) := ST(1) / ST(0), pop)
  // because the assembler's AT&T spelling of the reversed forms is a trap.
  __asm__ volatile(
      "fld1\n\t"
      "fldz\n\t"
      ".byte 0xde, 0xf9\n\t"  // fdivp st(1), st(0): 1 / 0 = +infinity
      "fld %%st(0)\n\t"
      "fchs\n\t"  // -infinity over +infinity
      "fcompp\n\t"
      "fnstsw %0\n\t"
      "fnclex"
      : "=m"(status)
      :
      : "st", "st(1)", "memory", "cc");
  return status;
}

#else

// Another processor: the answers of an 80486DX (AC toggles, ID does not,
// so CPUID is never asked for; a coprocessor with the initial control word).

namespace {
uint32_t eflags = 0x00000002;
constexpr uint32_t kAlignmentCheck = 0x00040000;
}  // namespace

uint16_t flags16_write_read(uint16_t value) { return static_cast<uint16_t>(value & 0x7FFF); }
uint32_t flags32_read() { return eflags; }
uint32_t flags32_write_read(uint32_t value) {
  return (value & kAlignmentCheck) | (eflags & ~kAlignmentCheck);
}
pc::CpuidResult cpuid(uint32_t) { return {0, 0, 0, 0}; }
void fpu_init() {}
uint16_t fpu_status(uint16_t) { return 0x0000; }
uint16_t fpu_control(uint16_t) { return 0x037F; }
uint16_t fpu_infinity_compare() { return 0x0100; }

#endif

}  // namespace platform::cpu_steps
