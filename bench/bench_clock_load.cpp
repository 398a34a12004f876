// The speed figure under load: kiv runs 200 times (a snapshot of the first
// drive screen, its trace giving the clock it measured) while two busy
// processes keep both cores of a small machine occupied, and right after
// each run the careful reference is measured. Counters: the runs below their
// reference by more than 5 %, the worst gap, each side's spread (largest
// minus smallest, over the median) and their ratio; how far the reference's
// own ten chains lay apart (the processor's rate moving while it was taken)
// in a typical run and in the runs more than 5 % low; why runs gave no
// figure; then what one measurement costs in processor time under the same
// load.
//
//   KIV_BINARY=build/kiv build/bench/bench_clock_load
//
// KIV_BINARY defaults to the kiv beside the bench folder; KIV_RUNS to 200.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "clock_reference.h"
#include "platform/monotonic.h"
#include "platform/x86/clock_chains.h"
#include "platform/x86/clock_sampler.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int runs_wanted() {
  const char* text = std::getenv("KIV_RUNS");
  return text ? std::max(1, std::atoi(text)) : 200;
}

std::string kiv_binary() {
  if (const char* given = std::getenv("KIV_BINARY")) return given;
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "kiv").string();
}

// Two processes that spin until they are killed (or this one dies).
class BusyLoad {
 public:
  BusyLoad() {
    for (pid_t& pid : pids_) {
      pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;) __asm__ volatile("");
      }
    }
  }
  ~BusyLoad() {
    for (pid_t pid : pids_) {
      if (pid <= 0) continue;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

 private:
  pid_t pids_[2] = {};
};

// What one run of kiv gave.
struct KivRun {
  uint64_t hz = 0;           // the clock in its trace; 0 when none
  bool exited_ok = false;    // exit status 0
  bool timed_ticks = false;  // a timed run counted ticks, so no clock was asked
  double wall_ms = 0;        // from start to exit
};

double monotonic_ms() { return static_cast<double>(platform::monotonic_ns()) / 1e6; }

// Run kiv for a snapshot and read the clock rate its trace shows.
KivRun kiv_clock(const std::string& kiv, const fs::path& scratch) {
  std::string png = (scratch / "first.png").string(), trace = (scratch / "trace.txt").string();
  fs::remove(trace);
  const char* argv[] = {kiv.c_str(), "--snapshot", png.c_str(), "--trace", trace.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const double started_ms = monotonic_ms();
  int failed = posix_spawn(&pid, kiv.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  KivRun run;
  run.exited_ok =
      !failed && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.wall_ms = monotonic_ms() - started_ms;
  std::ifstream in(trace);
  const std::string clock = "clock -> hz=", ticks = "ticks=";
  for (std::string line; std::getline(in, line);) {
    if (size_t at = line.find(clock); at != std::string::npos)
      run.hz = std::strtoull(line.c_str() + at + clock.size(), nullptr, 10);
    else if (line.find(" timer ") != std::string::npos &&
             (at = line.find(ticks)) != std::string::npos)
      run.timed_ticks |= std::strtoul(line.c_str() + at + ticks.size(), nullptr, 10) != 0;
  }
  if (!run.exited_ok) run.hz = 0;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Largest minus smallest, over the median, in percent.
double spread_pct(const std::vector<double>& values) {
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  return (*high - *low) / median(values) * 100;
}

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void BM_KivClockUnderLoad(benchmark::State& state) {
  const std::string kiv = kiv_binary();
  if (access(kiv.c_str(), X_OK) != 0) {
    state.SkipWithError(("no kiv at " + kiv + " (set KIV_BINARY)").c_str());
    return;
  }
  const fs::path scratch =
      fs::temp_directory_path() / ("kiv-clock-load-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const int runs = runs_wanted();
  std::vector<double> figures, references, gaps, ref_chain_spreads, low_ref_chain_spreads, wall_ms;
  int failed = 0, failed_exit = 0, timed_ticks = 0;
  for (auto _ : state) {
    BusyLoad load;
    for (int i = 0; i < runs; ++i) {
      const KivRun run = kiv_clock(kiv, scratch);
      const bench::ReferenceChains chains = bench::reference_chains();
      wall_ms.push_back(run.wall_ms);
      const double reference = static_cast<double>(chains.fastest_hz) / 1e6;
      if (run.hz == 0) {
        ++failed;
        failed_exit += !run.exited_ok;
        timed_ticks += run.timed_ticks;
        continue;
      }
      figures.push_back(static_cast<double>(run.hz) / 1e6);
      references.push_back(reference);
      gaps.push_back((figures.back() / reference - 1) * 100);
      ref_chain_spreads.push_back(
          (1 - static_cast<double>(chains.slowest_hz) / static_cast<double>(chains.fastest_hz)) *
          100);
      if (gaps.back() < -5) low_ref_chain_spreads.push_back(ref_chain_spreads.back());
    }
  }
  fs::remove_all(scratch);
  if (figures.empty()) {
    state.SkipWithError("kiv gave no clock figure");
    return;
  }
  double worst = *std::min_element(gaps.begin(), gaps.end());
  state.counters["runs"] = static_cast<double>(figures.size());
  state.counters["runs_failed"] = failed;
  state.counters["runs_failed_exit"] = failed_exit;
  state.counters["runs_failed_timed_ticks"] = timed_ticks;
  state.counters["ref_chains_spread_pct_median"] = median(ref_chain_spreads);
  if (!low_ref_chain_spreads.empty())
    state.counters["ref_chains_spread_pct_in_low_runs"] = median(low_ref_chain_spreads);
  state.counters["runs_over_5pct_low"] =
      static_cast<double>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g < -5; }));
  state.counters["worst_gap_pct"] = worst;
  state.counters["kiv_wall_ms_median"] = median(wall_ms);
  state.counters["median_gap_pct"] = median(gaps);
  state.counters["kiv_MHz_median"] = median(figures);
  state.counters["ref_MHz_median"] = median(references);
  state.counters["kiv_spread_pct"] = spread_pct(figures);
  state.counters["ref_spread_pct"] = spread_pct(references);
  state.counters["spread_ratio"] = spread_pct(figures) / spread_pct(references);
}
BENCHMARK(BM_KivClockUnderLoad)->Iterations(1)->Unit(benchmark::kSecond);

// Processor time of one measurement as the drive screen makes it, under the
// same load: the largest and the median of 200.
void BM_ClockMeasurementCpuUnderLoad(benchmark::State& state) {
  std::vector<double> cpu_ms;
  for (auto _ : state) {
    BusyLoad load;
    for (int i = 0; i < runs_wanted(); ++i) {
      double before = thread_cpu_ms();
      benchmark::DoNotOptimize(platform::measure_clock_hz(platform::Chain::add));
      cpu_ms.push_back(thread_cpu_ms() - before);
    }
  }
  state.counters["cpu_ms_median"] = median(cpu_ms);
  state.counters["cpu_ms_max"] = *std::max_element(cpu_ms.begin(), cpu_ms.end());
}
BENCHMARK(BM_ClockMeasurementCpuUnderLoad)->Iterations(1)->Unit(benchmark::kSecond);

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The same for the sampling spread over the start, asked for at once and
// after 10 ms (the first drive screen asks 3 to 12 ms after the machine is
// made): the processor time of the whole process, whose own thread only
// waits meanwhile.
void BM_SpreadClockCpuUnderLoad(benchmark::State& state) {
  std::vector<double> cpu_ms;
  const auto asked_after = std::chrono::milliseconds(state.range(0));
  for (auto _ : state) {
    BusyLoad load;
    for (int i = 0; i < runs_wanted(); ++i) {
      double before = process_cpu_ms();
      platform::ClockSampler sampler;
      sampler.start(platform::Chain::add);
      std::this_thread::sleep_for(asked_after);
      benchmark::DoNotOptimize(sampler.figure());
      cpu_ms.push_back(process_cpu_ms() - before);
    }
  }
  state.counters["cpu_ms_median"] = median(cpu_ms);
  state.counters["cpu_ms_max"] = *std::max_element(cpu_ms.begin(), cpu_ms.end());
}
BENCHMARK(BM_SpreadClockCpuUnderLoad)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
