// Waits, the local time and console output on a DOS PC.
#include "platform/dos/dos_machine.h"
#include "platform/dos/frame_times.h"
#include "platform/dos/pit_clock.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

namespace pc {
namespace {

using dos::interrupt;
using dos::Registers;

// A millisecond: 1193.182 timer clocks.
constexpr uint32_t kClocksPerMs = dos::kTimerHz / 1000;
constexpr uint32_t kMilliClocksOverPerMs = dos::kTimerHz % 1000;

// The thousandths of a clock the waits so far came short of, carried to the
// next wait so that no fraction is lost however many short waits there are.
uint32_t owed_milli_clocks = 0;

// Each wait is timed by the timer itself: the BIOS wait (INT 15h 86h) is
// kept in whole periods of the real-time clock's 1024 Hz interrupt, which
// makes a wait of 1 ms last up to two of them, and a
// delay loop calibrated at the start goes wrong when the processor's pace
// changes (a turbo switch, a multitasker, an emulator that adapts its own).
void wait_ms_on_timer(uint16_t milliseconds) {
  if (dos::recording()) {
    dos::frame_waits(dos::test_time_ms());
    dos::pass_test_time(milliseconds);
  }
  if (dos::recording() && !dos::timing()) return;
  owed_milli_clocks += uint32_t{milliseconds} * kMilliClocksOverPerMs;
  uint32_t clocks = uint32_t{milliseconds} * kClocksPerMs + owed_milli_clocks / 1000;
  owed_milli_clocks %= 1000;
  dos::timer_wait(clocks);
  dos::frame_resumes();
}

}  // namespace

void wait_ms(uint16_t milliseconds) { wait_ms_on_timer(milliseconds); }

void wait_seconds(uint16_t seconds) {
  for (uint16_t i = 0; i < seconds; ++i) wait_ms_on_timer(1000);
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
