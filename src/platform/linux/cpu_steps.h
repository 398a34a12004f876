// The processor probe's machine-level steps, run as real instructions on
// this processor: flags writes and reads, CPUID and the coprocessor's
// non-waiting instructions. On a processor other than x86-64 the steps give
// the answers of an 80486DX with a coprocessor and no CPUID.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace platform::cpu_steps {

// Write the 16-bit flags (POPF with an operand-size prefix) and read them
// back (PUSHF). The flags in force before are put back at once. The trap
// flag is never written: it would single-step the program.
uint16_t flags16_write_read(uint16_t value);
// Read the low 32 bits of the flags (PUSHFQ).
uint32_t flags32_read();
// Write the low 32 bits of the flags, keeping the upper bits (POPFQ), and
// read them back (PUSHFQ); the flags in force before are put back at once,
// so an alignment-check bit set here never reaches the program's own code.
uint32_t flags32_write_read(uint32_t value);
pc::CpuidResult cpuid(uint32_t leaf);
void fpu_init();                         // FNINIT
uint16_t fpu_status(uint16_t scratch);   // FNSTSW into the scratch word
uint16_t fpu_control(uint16_t scratch);  // FNSTCW into the scratch word
// FLD1 FLDZ FDIVP (+infinity), FLD ST(0), FCHS, FCOMPP, FNSTSW: the status
// word after comparing -infinity with +infinity; the exception flags that
// the divide raised are cleared again afterwards.
uint16_t fpu_infinity_compare();

}  // namespace platform::cpu_steps
