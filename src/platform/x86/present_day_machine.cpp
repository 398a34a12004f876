/*
 * Derives the machine facts shared by present-day hosts from a few host answers. Memory sizes come
 * from system_memory_bytes, which a subclass supplies, and the CMOS bytes are built from the
 * extended memory figure. Processor probes are forwarded to cpu_steps. The clock rate comes from
 * the background sampler when it was started, else from a fresh measurement. Local time follows
 * either the virtual clock or the real one.
 */
#include "platform/x86/present_day_machine.h"

#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "platform/local_time.h"
#include "platform/pc_encoding.h"
#include "platform/plain_text.h"
#include "platform/x86/clock_chains.h"
#include "platform/x86/cpu_steps.h"
#include "platform/x86/processor_brand.h"
#include "platform/x86/timed_runs.h"

namespace platform {
namespace {

// Memory above the first megabyte (1024 KB) is extended memory.
constexpr uint64_t kFirstMegabyteKb = 1024;

uint32_t clamp32(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

}  // namespace

// The wall-clock time at construction anchors local_time when the clock runs in virtual time.
PresentDayMachine::PresentDayMachine() : start_time_(std::time(nullptr)) {}

uint32_t PresentDayMachine::memory_kb() { return clamp32(system_memory_bytes() / 1024); }

uint32_t PresentDayMachine::extended_memory_kb() {
  uint64_t kb = system_memory_bytes() / 1024;
  // For example, 8 GiB is 8,388,608 KB, which gives 8,387,584 KB. Below 1 MB the result is 0
  // rather than a wrapped-around value.
  return clamp32(kb > kFirstMegabyteKb ? kb - kFirstMegabyteKb : 0);
}

uint8_t PresentDayMachine::cmos(uint8_t index) { return cmos_byte(index, extended_memory_kb()); }

uint16_t PresentDayMachine::timer_idiv() { return uninterrupted_ticks(timed_idiv_run); }
uint16_t PresentDayMachine::timer_bsf() { return uninterrupted_ticks(timed_bsf_run); }

void PresentDayMachine::measure_clock_ahead() { clock_ahead_.start(Chain::add); }

uint64_t PresentDayMachine::clock_hz() {
  // The background figure is used only once: the first call after measure_clock_ahead joins the
  // sampler and takes its rate. Later calls, or a figure of 0, run measure_clock_hz afresh.
  if (clock_ahead_.started() && !clock_ahead_taken_) {
    clock_ahead_taken_ = true;
    if (uint64_t hz = clock_ahead_.figure(); hz != 0) return hz;
  }
  return measure_clock_hz(Chain::add);
}

uint16_t PresentDayMachine::flags16_write_read(uint16_t value) {
  return cpu_steps::flags16_write_read(value);
}
uint32_t PresentDayMachine::flags32_read() { return cpu_steps::flags32_read(); }
uint32_t PresentDayMachine::flags32_write_read(uint32_t value) {
  return cpu_steps::flags32_write_read(value);
}
pc::CpuidResult PresentDayMachine::cpuid(uint32_t leaf) { return cpu_steps::cpuid(leaf); }
void PresentDayMachine::fpu_init() { cpu_steps::fpu_init(); }
uint16_t PresentDayMachine::fpu_status(uint16_t scratch) { return cpu_steps::fpu_status(scratch); }
uint16_t PresentDayMachine::fpu_control(uint16_t scratch) {
  return cpu_steps::fpu_control(scratch);
}
uint16_t PresentDayMachine::fpu_infinity_compare() { return cpu_steps::fpu_infinity_compare(); }

std::string PresentDayMachine::processor_brand() { return ascii_text(read_processor_brand()); }

std::string PresentDayMachine::title(const std::string& text) {
  return "KIV - " + title_text(text);
}

pc::LocalTime PresentDayMachine::local_time(const Clock& clock) {
  // In virtual time the clock starts at the real start and runs with the
  // virtual clock; otherwise it is the real clock.
  std::time_t t = clock.virtual_time()
                      ? start_time_ + static_cast<std::time_t>(clock.now_us() / 1'000'000)
                      : std::time(nullptr);
  return to_local_time(t);
}

uint64_t PresentDayMachine::clock_second_left_us(const Clock& clock) {
  if (clock.virtual_time()) return Machine::clock_second_left_us(clock);
  const auto since_epoch = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // At 12.250000 s past the epoch the remainder is 250,000, so 750,000 µs are left. Exactly on a
  // second this gives a full 1,000,000.
  return 1'000'000 - static_cast<uint64_t>(since_epoch.count() % 1'000'000);
}

}  // namespace platform
