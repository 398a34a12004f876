// Waits, the local time and console output on a DOS PC.
#include "platform/dos/dos_machine.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

namespace pc {
namespace {

using dos::interrupt;
using dos::Registers;

// The BIOS's tick count at 0040h:006Ch, 18.2 ticks a second.
uint32_t bios_ticks() {
  return dos::far_read16(0x40, 0x6C) | uint32_t{dos::far_read16(0x40, 0x6E)} << 16;
}

// Wait with the BIOS (INT 15h function 86h, AT-class BIOSes only); false
// where the BIOS has no such wait.
bool bios_wait_us(uint32_t microseconds) {
  Registers r;
  r.ax = 0x8600;
  r.cx = static_cast<uint16_t>(microseconds >> 16);
  r.dx = static_cast<uint16_t>(microseconds & 0xFFFF);
  interrupt<0x15>(r);
  return !r.carry;
}

bool bios_waits = true;

// Without the BIOS wait: the waits are added up and waited in whole timer
// ticks of 54 925 us, so that many short waits keep their pace on average.
uint32_t owed_us = 0;
constexpr uint32_t kTickUs = 54925;

void tick_wait_us(uint32_t microseconds) {
  owed_us += microseconds;
  uint32_t ticks = owed_us / kTickUs;
  if (ticks == 0) return;
  owed_us -= ticks * kTickUs;
  uint32_t start = bios_ticks();
  while (bios_ticks() - start < ticks) {
  }
}

void wait_us(uint32_t microseconds) {
  if (dos::recording()) return dos::pass_test_time(microseconds / 1000);
  if (bios_waits && bios_wait_us(microseconds)) return;
  bios_waits = false;
  tick_wait_us(microseconds);
}

}  // namespace

void wait_ms(uint16_t milliseconds) { wait_us(uint32_t{milliseconds} * 1000); }

void wait_seconds(uint16_t seconds) {
  for (uint16_t i = 0; i < seconds; ++i) wait_us(1000000);
}

LocalTime local_time() {
  Registers date;
  date.ax = 0x2A00;
  interrupt<0x21>(date);
  Registers time;
  time.ax = 0x2C00;
  interrupt<0x21>(time);
  LocalTime t;
  t.year = static_cast<int16_t>(date.cx);
  t.month = static_cast<int16_t>((date.dx >> 8) - 1);
  t.day = static_cast<int16_t>(date.dx & 0xFF);
  t.weekday = static_cast<int16_t>(date.ax & 0xFF);
  t.hour = static_cast<int16_t>(time.cx >> 8);
  t.minute = static_cast<int16_t>(time.cx & 0xFF);
  t.second = static_cast<int16_t>(time.dx >> 8);
  dos::record("local_time",
              {t.year, t.month, t.day, t.hour, t.minute, t.second, dos::test_time_ms()});
  return t;
}

// Through DOS, a character at a time (function 02h), line ends as CR LF.
void console_write(const char* text) {
  for (; *text; ++text) {
    Registers r;
    r.ax = 0x0200;
    if (*text == '\n') {
      r.dx = '\r';
      interrupt<0x21>(r);
      r.ax = 0x0200;
    }
    r.dx = static_cast<uint8_t>(*text);
    interrupt<0x21>(r);
  }
}

}  // namespace pc
