// Real-mode access for the DOS build: software interrupts with their
// registers, I/O ports, and memory outside the program's data segment
// through the FS and GS segment registers (the compiler assumes DS, ES and
// SS all hold the data segment and never touches FS or GS).
#pragma once

#include <cstdint>

namespace dos {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;
  bool zero = false;
};

// INT n with the registers in and out. BP is kept for the compiler; DS and
// ES stay the data segment.
template <uint8_t N>
inline void interrupt(Registers& r) {
  bool carry, zero;
  asm volatile("pushl %%ebp\n\tint %[n]\n\tpopl %%ebp"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                 "=@ccc"(carry), "=@ccz"(zero)
               : [n] "i"(N)
               : "memory", "cc");
  r.carry = carry;
  r.zero = zero;
}

inline void out8(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}
inline void out16(uint16_t port, uint16_t value) {
  asm volatile("outw %0, %1" : : "a"(value), "Nd"(port));
}
inline uint8_t in8(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

// A byte or word at segment:offset.
inline uint8_t far_read8(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%%esi), %0"
               : "=q"(value)
               : "r"(segment), "S"(uint32_t{offset})
               : "memory");
  return value;
}
inline uint16_t far_read16(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(far_read8(segment, offset) |
                               far_read8(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

// The segment of the program's data (DS = ES = SS).
inline uint16_t data_segment() {
  uint16_t segment;
  asm volatile("movw %%ds, %0" : "=r"(segment));
  return segment;
}

}  // namespace dos
