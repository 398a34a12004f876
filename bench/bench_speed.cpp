// The host's speed figure: how much it spreads over 40 measurements, how
// well each agrees with the careful reference (clock_reference.h) taken
// right beside it, and what one measurement and one timed run cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clock_reference.h"
#include "platform/x86/clock_chains.h"
#include "platform/x86/timed_runs.h"

namespace {

using platform::Chain;
using platform::measure_clock_hz;

constexpr int kRuns = 40;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// 40 speed figures, each beside the reference, so that both see the same
// machine. Counters in MHz and percent.
void BM_SpeedFigureSpreadAndAgreement(benchmark::State& state) {
  std::vector<double> add, reference, gaps;
  for (auto _ : state) {
    add.clear();
    reference.clear();
    gaps.clear();
    for (int i = 0; i < kRuns; ++i) {
      add.push_back(static_cast<double>(measure_clock_hz(Chain::add)) / 1e6);
      reference.push_back(static_cast<double>(bench::reference_clock_hz()) / 1e6);
      gaps.push_back(std::fabs(add.back() / reference.back() - 1) * 100);
    }
  }
  auto [add_min, add_max] = std::minmax_element(add.begin(), add.end());
  double add_median = median(add);
  state.counters["add_MHz_median"] = add_median;
  state.counters["add_MHz_min"] = *add_min;
  state.counters["add_MHz_max"] = *add_max;
  state.counters["add_spread_pct"] = (*add_max - *add_min) / add_median * 100;
  state.counters["ref_MHz_median"] = median(reference);
  state.counters["agree_pct_median"] = median(gaps);
  state.counters["agree_pct_worst"] = *std::max_element(gaps.begin(), gaps.end());
  state.counters["runs_within_0.5pct"] = static_cast<double>(
      std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= 0.5; }));
  state.counters["runs"] = kRuns;
}
BENCHMARK(BM_SpeedFigureSpreadAndAgreement)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one speed figure costs the drive screen.
void BM_ClockMeasurement(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(measure_clock_hz(Chain::add));
}
BENCHMARK(BM_ClockMeasurement)->Iterations(10)->Unit(benchmark::kMillisecond);

// The timed runs themselves: 20 instructions and two clock readings. Runs
// that an interruption lengthened count ticks; the drive screen takes such
// a run again.
void BM_TimedIdivRun(benchmark::State& state) {
  uint64_t ticks = 0;
  uint64_t interrupted = 0;
  for (auto _ : state) {
    uint16_t run = platform::timed_idiv_run();
    ticks += run;
    interrupted += run != 0;
  }
  state.counters["ticks_total"] = static_cast<double>(ticks);
  state.counters["runs_with_ticks"] = static_cast<double>(interrupted);
}
BENCHMARK(BM_TimedIdivRun);

void BM_TimedBsfRun(benchmark::State& state) {
  uint64_t ticks = 0;
  uint64_t interrupted = 0;
  for (auto _ : state) {
    uint16_t run = platform::timed_bsf_run();
    ticks += run;
    interrupted += run != 0;
  }
  state.counters["ticks_total"] = static_cast<double>(ticks);
  state.counters["runs_with_ticks"] = static_cast<double>(interrupted);
}
BENCHMARK(BM_TimedBsfRun);

// The same, taken again while interrupted, as the drive screen takes them.
void BM_UninterruptedRuns(benchmark::State& state) {
  uint64_t with_ticks = 0;
  for (auto _ : state) {
    with_ticks += platform::uninterrupted_ticks(platform::timed_idiv_run) != 0;
    with_ticks += platform::uninterrupted_ticks(platform::timed_bsf_run) != 0;
  }
  state.counters["runs_with_ticks"] = static_cast<double>(with_ticks);
}
BENCHMARK(BM_UninterruptedRuns);

}  // namespace

BENCHMARK_MAIN();
