// The start of KIV.EXE: a check for a 386 in code any x86 can run, then the
// segments, the program's block shrunk to what it needs, the command line
// and the program itself.
#include "platform/dos/dos_machine.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

// Laid out by kiv.ld: the stack's top, the zeroed data and the
// constructors' table, all in the data segment.
extern "C" char kiv_bss_start[], kiv_bss_end[], kiv_stack_top[];
extern "C" void (*kiv_init_start[])(), (*kiv_init_end[])();

// The entry point. DOS starts the program with SS:SP set by the EXE header
// (the data segment), DS = ES = the PSP. Until the processor check has
// passed only 8086 instructions run: the flags' bits 12-15 are stuck at 1
// on an 8086 or 8088 and stuck at 0 on a 286 in real mode. The flags are
// put back as they were once the check has passed.
asm(R"(
  .pushsection .text.dos_start, "ax"
  .code16
  .globl dos_start
dos_start:
  movw %es, %bx
  movw %ss, %ax
  movw %ax, %ds
  movw %bx, kiv_psp_at_start
  pushf
  pushf
  popw %ax
  andw $0x0FFF, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  andw $0xF000, %ax
  cmpw $0xF000, %ax
  je 1f
  pushf
  popw %ax
  orw $0x7000, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  testw $0x7000, %ax
  jz 1f
  popf
  movw %ds, %ax
  movw %ax, %es
  cld
  movw $kiv_bss_start, %di
  movw $kiv_bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  movzwl %sp, %esp
  xorl %ebp, %ebp
  calll dos_main
1:
  movw $kiv_needs_386, %dx
  movb $0x09, %ah
  int $0x21
  movw $0x4C01, %ax
  int $0x21
  .popsection
  .code16gcc
)");

extern "C" {
// Written by the entry code before the zeroed data is cleared.
__attribute__((used, section(".data"))) uint16_t kiv_psp_at_start = 0;
extern __attribute__((used)) const char kiv_needs_386[] =
    "KIV needs an 80386 processor or later.\r\n$";
[[noreturn]] void dos_main();
}

namespace dos {
namespace {

constexpr int kMaxArguments = 8;
char command_tail[128];
const char* arguments[kMaxArguments + 1];

// Keep only what the program needs: up to the stack's top in the data
// segment. A program starts owning all free memory, and the free-memory
// probe must see what is left.
void shrink_block() {
  const uint16_t end = static_cast<uint16_t>(
      data_segment() + (reinterpret_cast<uintptr_t>(kiv_stack_top) + 15) / 16);
  program_memory.block_paragraphs = static_cast<uint16_t>(end - program_memory.psp_segment);
  uint16_t ax = 0x4A00;
  asm volatile("pushw %%es\n\tmovw %2, %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax)
               : "b"(program_memory.block_paragraphs), "r"(program_memory.psp_segment)
               : "memory", "cc");
}

// The words of the command tail (PSP 80h: its length, then the text).
int split_command_tail() {
  const uint16_t psp = program_memory.psp_segment;
  uint8_t length = far_read8(psp, 0x80);
  if (length > 126) length = 126;
  for (uint8_t i = 0; i < length; ++i)
    command_tail[i] = static_cast<char>(far_read8(psp, static_cast<uint16_t>(0x81 + i)));
  command_tail[length] = 0;
  int count = 0;
  arguments[count++] = dos::program_path();
  char* c = command_tail;
  while (*c && count < kMaxArguments) {
    while (*c == ' ' || *c == '\t' || *c == '\r') *c++ = 0;
    if (!*c) break;
    arguments[count++] = c;
    while (*c && *c != ' ' && *c != '\t' && *c != '\r') ++c;
  }
  arguments[count] = nullptr;
  return count;
}

}  // namespace
}  // namespace dos

void dos_main() {
  dos::program_memory.psp_segment = kiv_psp_at_start;
  dos::mark_stack();
  for (void (**init)() = kiv_init_start; init != kiv_init_end; ++init) (*init)();
  dos::shrink_block();
  dos::start_recording_if_asked();
  int argc = dos::split_command_tail();
  int code = dos::run_program(argc, dos::arguments);
  uint16_t ax = static_cast<uint16_t>(0x4C00 | (code & 0xFF));
  asm volatile("int $0x21" : : "a"(ax));
  __builtin_unreachable();
}
