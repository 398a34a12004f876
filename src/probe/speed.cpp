// Processor speed: a timed run of 20 instructions of known cost, turned into
// MHz with two decimals, and the speed line.
#include "probe/speed.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "screen/text_ranks.h"

namespace kiv {
namespace {

// Clock cycles of one timed instruction, by cpu_code; codes above 6 take
// the last row.
constexpr uint16_t kCycleTable[] = {165, 165, 25, 103, 42, 42, 42};
constexpr uint16_t kLastCycleRow = 6;
constexpr uint32_t kTimerHz = 1193180;
constexpr uint16_t kRunLength = 20;

// The clock rate in Hz. A run too short for the timer to see (0 ticks,
// today's processors) takes the platform's own measurement of the clock,
// which goes through the same rounding; a machine that has none shows 0.00.
uint64_t clock_rate_hz(int16_t cpu_code, uint16_t ticks) {
  if (ticks == 0) return pc::processor_clock_hz();
  uint16_t row = static_cast<uint16_t>(cpu_code);
  if (row > kLastCycleRow) row = kLastCycleRow;
  const auto run_cycles = static_cast<uint16_t>(kCycleTable[row] * kRunLength);
  // Up to 3 937 494 000: unsigned 32-bit, as the divisions below.
  const uint32_t product = kTimerHz * run_cycles;
  return product / uint32_t{ticks};
}

}  // namespace

// Time 20 signed divides of 0 by 1234 (any processor).
uint16_t time_idiv_run() { return pc::timer_run_idiv(); }

// Time 20 bit scans of 80000000h (80386 and later only).
uint16_t time_bsf_run() { return pc::timer_run_bsf(); }

// Measure the rate and draw "Speed tested W.DD Mhz". The rate is rounded
// half up to hundredths of a MHz; wide enough for clocks beyond 4 GHz.
void show_speed(int16_t cpu_code) {
  const uint16_t ticks = cpu_code >= 3 ? time_bsf_run() : time_idiv_run();
  const uint64_t hundredths = (clock_rate_hz(cpu_code, ticks) + 5000) / 10000;
  char whole[kFigureTextSize];
  char decimals[3];
  format_decimal(static_cast<int64_t>(hundredths / 100), whole, sizeof whole);
  format_two_digits(static_cast<int16_t>(hundredths % 100), decimals);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  setcolor(14);
  moveto(kInfoLineX, static_cast<int16_t>(the_run.screen_geom.midy + kSpeedLineDy));
  settextrank(kProcessorTextRank);
  outtext("Speed tested ");
  setcolor(12);
  outtext(whole);
  outtext(".");
  outtext(decimals);
  outtext(" Mhz");
  settextrank(kPlainTextRank);
}

}  // namespace kiv
