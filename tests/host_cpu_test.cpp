// The processor steps and timed runs as real instructions on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/x86/clock_chains.h"
#include "platform/x86/clock_sampler.h"
#include "platform/x86/cpu_steps.h"
#include "platform/x86/timed_runs.h"

namespace platform {
namespace {

constexpr uint32_t kAlignmentCheck = 0x00040000;
constexpr uint32_t kCpuidFlag = 0x00200000;

#if defined(__x86_64__)

TEST(HostCpuSteps, SixteenBitFlagsShowALaterProcessor) {
  // Bits 12-15 can be cleared (no 8086) and not all stay clear when set (no
  // 80286 in real mode): in user mode the nested-task bit takes the write.
  uint16_t cleared = cpu_steps::flags16_write_read(0x0FFF);
  EXPECT_EQ(cleared & 0xF000, 0x0000);
  uint16_t set = cpu_steps::flags16_write_read(0xF000 | 0x0002);
  EXPECT_NE(set & 0xF000, 0x0000);
  EXPECT_NE(set & 0xF000, 0xF000);
}

TEST(HostCpuSteps, AlignmentCheckAndIdBitsToggleAndAreRestored) {
  uint32_t flags = cpu_steps::flags32_read();
  EXPECT_EQ(flags & 0x0002, 0x0002u);  // the bit that always reads 1
  for (uint32_t bit : {kAlignmentCheck, kCpuidFlag}) {
    uint32_t back = cpu_steps::flags32_write_read(flags ^ bit);
    EXPECT_EQ(back & bit, (flags ^ bit) & bit) << std::hex << bit;
    // Put back at once: the program's own flags never keep the change.
    EXPECT_EQ(cpu_steps::flags32_read() & bit, flags & bit) << std::hex << bit;
  }
}

TEST(HostCpuSteps, CpuidVendorMatchesTheKernels) {
  pc::CpuidResult leaf0 = cpu_steps::cpuid(0);
  EXPECT_GE(leaf0.eax, 1u);
  char vendor[13] = {};
  std::memcpy(vendor, &leaf0.ebx, 4);
  std::memcpy(vendor + 4, &leaf0.edx, 4);
  std::memcpy(vendor + 8, &leaf0.ecx, 4);
  for (char c : std::string(vendor)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << vendor;
  EXPECT_EQ(std::strlen(vendor), 12u);

  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("vendor_id", 0) != 0) continue;
    EXPECT_NE(line.find(vendor), std::string::npos) << line;
    break;
  }
  uint32_t family = (cpu_steps::cpuid(1).eax >> 8) & 0x0F;
  EXPECT_GE(family, 6u);
}

TEST(HostCpuSteps, CoprocessorAnswersAfterInitialising) {
  cpu_steps::fpu_init();
  EXPECT_EQ(cpu_steps::fpu_status(0x5A5A) & 0x00FF, 0x0000);
  EXPECT_EQ(cpu_steps::fpu_control(0x5A5A) & 0x103F, 0x003F);
  EXPECT_EQ(cpu_steps::fpu_control(0x5A5A), 0x037F);
  // -infinity below +infinity (affine): C0 set, C3 clear.
  uint16_t status = cpu_steps::fpu_infinity_compare();
  EXPECT_EQ(status & 0x4100, 0x0100) << std::hex << status;
  // The stack is left empty and ordinary arithmetic still works.
  volatile double a = 1.0, b = 3.0;
  EXPECT_NEAR(a / b, 0.3333333333, 1e-9);
  volatile long double c = 2.0L;
  EXPECT_EQ(static_cast<double>(c * c), 4.0);
}

#endif

TEST(HostTimedRuns, NanosecondsAsTimerTicks) {
  struct {
    uint64_t ns;
    uint16_t ticks;
  } cases[] = {{0, 0},
               {838, 0},  // one tick is 838.1 ns
               {839, 1},
               {1'000'000, 1193},
               {1'000'000'000, static_cast<uint16_t>(1'193'180 & 0xFFFF)},
               {uint64_t{3600} * 1'000'000'000,
                static_cast<uint16_t>((uint64_t{1'193'180} * 3600) & 0xFFFF)}};
  for (auto c : cases) EXPECT_EQ(ns_to_timer_ticks(c.ns), c.ticks) << c.ns;
}

TEST(HostTimedRuns, TwentyInstructionsAreFarBelowATick) {
  // Taken many times, the shortest run of either kind is below one tick.
  uint16_t idiv = 0xFFFF, bsf = 0xFFFF;
  for (int i = 0; i < 50; ++i) {
    idiv = std::min(idiv, timed_idiv_run());
    bsf = std::min(bsf, timed_bsf_run());
  }
  EXPECT_EQ(idiv, 0);
  EXPECT_EQ(bsf, 0);
}

// Scripted timed runs: each call gives the next count of the script.
const uint16_t* scripted_counts = nullptr;
int scripted_calls = 0;
uint16_t scripted_run() { return scripted_counts[scripted_calls++]; }

TEST(HostTimedRuns, AnInterruptedRunIsTakenAgain) {
  struct Case {
    const char* name;
    uint16_t counts[8];
    uint16_t kept;
    int calls;
  } cases[] = {
      {"not interrupted", {0, 9, 9, 9, 9, 9, 9, 9}, 0, 1},
      {"interrupted once", {1, 0, 9, 9, 9, 9, 9, 9}, 0, 2},
      {"interrupted twice", {700, 3, 0, 9, 9, 9, 9, 9}, 0, 3},
      // A processor that needs ticks for the run: its least count is kept.
      {"always counting", {5, 4, 6, 4, 5, 9, 4, 5}, 4, 8},
  };
  for (const Case& c : cases) {
    scripted_counts = c.counts;
    scripted_calls = 0;
    EXPECT_EQ(uninterrupted_ticks(scripted_run), c.kept) << c.name;
    EXPECT_EQ(scripted_calls, c.calls) << c.name;
  }
}

TEST(HostClockChains, TheFastestSampleStandsOnceTwoMoreComeClose) {
  struct Case {
    const char* name;
    uint64_t rates[6];  // 0: no more samples
    uint64_t figure;
    bool settled;
  } cases[] = {
      {"all alike", {3000, 3001, 2999, 3000}, 3001, true},
      {"slowed samples leave the fastest", {1500, 3000, 2000, 2995, 2990}, 3000, true},
      {"halved but for one: not settled", {1500, 1501, 1502, 3000}, 3000, false},
      {"two close, a third too slow", {3000, 2999, 2980, 1000}, 3000, false},
      {"the third exactly at the limit", {4000, 4000, 3980}, 4000, true},
      {"just beyond the limit", {4000, 4000, 3979}, 4000, false},
      {"a faster sample unsettles", {3000, 3000, 3000, 3100}, 3100, false},
      {"no sample", {}, 0, false},
  };
  for (const Case& c : cases) {
    FastestSamples samples(5'000);
    for (uint64_t rate : c.rates)
      if (rate != 0) samples.add(rate);
    EXPECT_EQ(samples.figure(), c.figure) << c.name;
    EXPECT_EQ(samples.settled(), c.settled) << c.name;
  }
}

TEST(HostClockChains, MeasureAPlausibleClock) {
  ClockSampling quick{2'000, 500, 4, 10};
  uint64_t hz = measure_clock_hz(Chain::add, quick);
  EXPECT_GT(hz, 100'000'000u);
  EXPECT_LT(hz, 10'000'000'000u);
  EXPECT_GT(measure_clock_hz(Chain::imul, quick), 100'000'000u);
}

// The sampling beside the start: asked at once (before any burst is over),
// asked after all bursts, asked while it warms up, on one core or
// the cores in turn, it gives a rate in the same range as the one taken on
// the spot.
TEST(HostClockSampler, GivesAPlausibleClockWheneverAsked) {
  struct Case {
    const char* name;
    SpreadSampling sampling;
    std::chrono::milliseconds asked_after;
  } cases[] = {
      {"asked at once", {}, std::chrono::milliseconds(0)},
      {"asked after the bursts", {.bursts = 3, .burst_gap_us = 500}, std::chrono::milliseconds(20)},
      {"asked during the warm-up", {.warmup_us = 20'000}, std::chrono::milliseconds(0)},
      {"one core", {.each_core = false}, std::chrono::milliseconds(2)},
  };
  for (const Case& c : cases) {
    ClockSampler sampler;
    ASSERT_TRUE(sampler.start(Chain::add, c.sampling)) << c.name;
    EXPECT_TRUE(sampler.started()) << c.name;
    std::this_thread::sleep_for(c.asked_after);
    uint64_t hz = sampler.figure();
    EXPECT_GT(hz, 100'000'000u) << c.name;
    EXPECT_LT(hz, 10'000'000'000u) << c.name;
    EXPECT_FALSE(sampler.started()) << c.name;
  }
}

TEST(HostClockSampler, NeverStartedGivesNothing) {
  ClockSampler sampler;
  EXPECT_FALSE(sampler.started());
  EXPECT_EQ(sampler.figure(), 0u);
}

// Nobody asks (the run ends early): the bursts still to come are left out
// and the thread ends with the sampler, however long its gaps.
TEST(HostClockSampler, EndsUnaskedWithoutWaitingOutItsGaps) {
  ClockSampler sampler;
  ASSERT_TRUE(sampler.start(Chain::add, {.bursts = 1000, .burst_gap_us = 3'600'000'000u}));
}

}  // namespace
}  // namespace platform
