#include "platform/x86/clock_sampler.h"

#include <chrono>
#include <system_error>

#include "platform/monotonic.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {
namespace {

// The cores this thread may run on, in turn: the thread is held to the
// `turn`-th of them (counted round). Elsewhere, or with one core, nothing
// changes and the system places the thread.
class CoreTurns {
 public:
  CoreTurns() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE && count_ < kMostCores; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) cores_[count_++] = cpu;
#endif
  }

  void take(uint32_t turn) const {
#if defined(__linux__)
    if (count_ < 2) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cores_[turn % count_], &one);
    sched_setaffinity(0, sizeof one, &one);
#else
    (void)turn;
#endif
  }

 private:
  // Enough to meet the rates a machine's cores run at; more cores only
  // lengthen the turn.
  static constexpr int kMostCores = 8;
  int cores_[kMostCores] = {};
  int count_ = 0;
};

}  // namespace

ClockSampler::~ClockSampler() {
  if (!thread_.joinable()) return;
  tell(Call::stop);
  thread_.join();
}

void ClockSampler::tell(Call call) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    call_ = call;
  }
  wake_.notify_all();
}

bool ClockSampler::start(Chain chain, const SpreadSampling& sampling) {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this, chain, sampling] { run(chain, sampling); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

uint64_t ClockSampler::figure() {
  if (thread_.joinable()) {
    tell(Call::finish);
    thread_.join();
  }
  return figure_.load();
}

ClockSampler::Call ClockSampler::idle(uint32_t us) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::microseconds(us), [this] { return call_ != Call::none; });
  return call_;
}

void ClockSampler::run(Chain chain, SpreadSampling sampling) {
  const CoreTurns cores;
  if (sampling.each_core) cores.take(0);
  const uint64_t blocks = warm_up_and_size_sample(chain, sampling.warmup_us, sampling.sample_us);
  FastestSamples samples(sampling.agree_ppm);
  auto take_sample = [&] { samples.add(sample_rate_hz(chain, blocks)); };
  for (uint32_t burst = 0; burst < sampling.bursts; ++burst) {
    if (burst > 0) {
      if (idle(sampling.burst_gap_us) != Call::none) break;
      if (sampling.each_core) cores.take(burst);
    }
    for (uint32_t i = 0; i < sampling.samples_per_burst; ++i) take_sample();
  }
  if (call_ == Call::stop) return;
  for (uint32_t i = 0; i < sampling.extra_samples && !samples.settled(); ++i) take_sample();
  figure_.store(samples.figure());
}

}  // namespace platform
