// What a present-day machine answers the same way on any x86 system:
// the processor answers for itself (CPUID, flags, FPU, timed runs, clock
// rate), the CMOS's extended memory and the memory size follow from the
// system's memory, and the clock is the system's.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/machine.h"
#include "platform/x86/clock_sampler.h"

namespace platform {

class PresentDayMachine : public Machine {
 public:
  PresentDayMachine();

  // No DOS memory arena and no Windows on DOS to ask: nothing to release,
  // no Windows mode, and nobody listens to the start-up broadcast, so
  // nobody refuses (CX stays 0).
  void release(uint16_t segment) override { (void)segment; }
  uint8_t windows_real_check() override { return 0x80; }
  uint16_t windows_enhanced_check() override { return 0x0000; }
  uint16_t windows_startup(uint16_t dx, uint16_t di) override {
    (void)dx;
    (void)di;
    return 0;
  }
  void windows_exit(uint16_t cx) override { (void)cx; }
  uint32_t memory_kb() override;
  uint32_t extended_memory_kb() override;
  uint8_t cmos(uint8_t index) override;
  uint16_t timer_idiv() override;
  uint16_t timer_bsf() override;
  // The first answer is the rate sampled since measure_clock_ahead();
  // every later one (or the first without it) a measurement on the spot.
  uint64_t clock_hz() override;
  void measure_clock_ahead() override;
  uint16_t flags16_write_read(uint16_t value) override;
  uint32_t flags32_read() override;
  uint32_t flags32_write_read(uint32_t value) override;
  pc::CpuidResult cpuid(uint32_t leaf) override;
  void fpu_init() override;
  uint16_t fpu_status(uint16_t scratch) override;
  uint16_t fpu_control(uint16_t scratch) override;
  uint16_t fpu_infinity_compare() override;
  pc::LocalTime local_time(const Clock& clock) override;
  uint64_t clock_second_left_us(const Clock& clock) override;
  std::string processor_brand() override;
  // "KIV - D: /srv/data (ext4)".
  std::string title(const std::string& text) override;

 private:
  std::time_t start_time_ = 0;
  ClockSampler clock_ahead_;
  bool clock_ahead_taken_ = false;
};

}  // namespace platform
