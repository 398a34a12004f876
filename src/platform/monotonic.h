// The monotonic clock in nanoseconds: real time for waits, frames and
// timing short runs, never set back.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

inline uint64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace platform
