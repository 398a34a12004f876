// The helper routines the compiler calls from 16-bit code for 64-bit
// division, bit counting and every double operation (the DOS build is
// compiled for software floating point), under the names it calls them by.
// Arithmetic goes to the x87 when the processor probe found one, set to
// round to 53 bits, and to the integer routines of soft_double.cpp when it
// did not; both give the host's doubles.
#include <cstdint>

#include "platform/dos/dos_machine.h"
#include "platform/dos/soft_double.h"
#include "platform/dos/wide_division.h"

namespace {

using dos::DoubleBits;

DoubleBits bits(double value) {
  DoubleBits b;
  __builtin_memcpy(&b, &value, sizeof b);
  return b;
}

double value(DoubleBits b) {
  double v;
  __builtin_memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace

// One x87 instruction between a load and a store of doubles.
#define KIV_X87_OPERATION(instruction)                                                       \
  DoubleBits result;                                                                         \
  asm volatile("fldl %1\n\t" instruction " %2\n\tfstpl %0" : "=m"(result) : "m"(a), "m"(b)); \
  return value(result)

extern "C" {

uint64_t __udivdi3(uint64_t n, uint64_t d) { return dos::divide_u64(n, d).quotient; }
uint64_t __umoddi3(uint64_t n, uint64_t d) { return dos::divide_u64(n, d).remainder; }
int64_t __divdi3(int64_t n, int64_t d) { return dos::divide_s64(n, d).quotient; }
int64_t __moddi3(int64_t n, int64_t d) { return dos::divide_s64(n, d).remainder; }

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  dos::U64Division result = dos::divide_u64(n, d);
  if (remainder) *remainder = result.remainder;
  return result.quotient;
}

int64_t __divmoddi4(int64_t n, int64_t d, int64_t* remainder) {
  dos::S64Division result = dos::divide_s64(n, d);
  if (remainder) *remainder = result.remainder;
  return result.quotient;
}

int32_t __popcountsi2(uint32_t value) { return dos::count_bits32(value); }

double __adddf3(double a, double b) {
  if (dos::coprocessor_in_use) {
    KIV_X87_OPERATION("faddl");
  }
  return value(dos::soft_add(bits(a), bits(b)));
}
double __subdf3(double a, double b) {
  if (dos::coprocessor_in_use) {
    KIV_X87_OPERATION("fsubl");
  }
  return value(dos::soft_sub(bits(a), bits(b)));
}
double __muldf3(double a, double b) {
  if (dos::coprocessor_in_use) {
    KIV_X87_OPERATION("fmull");
  }
  return value(dos::soft_mul(bits(a), bits(b)));
}
double __divdf3(double a, double b) {
  if (dos::coprocessor_in_use) {
    KIV_X87_OPERATION("fdivl");
  }
  return value(dos::soft_div(bits(a), bits(b)));
}

// Comparisons: a result whose sign answers the question, false for NaNs.
int32_t __eqdf2(double a, double b) { return dos::soft_compare(bits(a), bits(b)) == 0 ? 0 : 1; }
int32_t __nedf2(double a, double b) { return dos::soft_compare(bits(a), bits(b)) == 0 ? 0 : 1; }
int32_t __ltdf2(double a, double b) {
  int32_t c = dos::soft_compare(bits(a), bits(b));
  return c == 2 ? 1 : c;
}
int32_t __ledf2(double a, double b) {
  int32_t c = dos::soft_compare(bits(a), bits(b));
  return c == 2 ? 1 : c;
}
int32_t __gtdf2(double a, double b) {
  int32_t c = dos::soft_compare(bits(a), bits(b));
  return c == 2 ? -1 : c;
}
int32_t __gedf2(double a, double b) {
  int32_t c = dos::soft_compare(bits(a), bits(b));
  return c == 2 ? -1 : c;
}
int32_t __unorddf2(double a, double b) { return dos::soft_compare(bits(a), bits(b)) == 2; }

// Conversions are exact or truncate in integers on any processor.
double __floatsidf(int32_t a) { return value(dos::soft_from_int64(a)); }
double __floatunsidf(uint32_t a) { return value(dos::soft_from_uint64(a)); }
double __floatdidf(int64_t a) { return value(dos::soft_from_int64(a)); }
double __floatundidf(uint64_t a) { return value(dos::soft_from_uint64(a)); }
int32_t __fixdfsi(double a) { return dos::soft_to_int32(bits(a)); }
int64_t __fixdfdi(double a) { return dos::soft_to_int64(bits(a)); }

}  // extern "C"
