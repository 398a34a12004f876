// Calls into the filesystem that may never come back (a dead NFS server, a
// FUSE daemon that never answers) run in a child process that the caller
// waits for only so long (forked_call.h): a child stuck in the kernel is left
// behind and cannot hold up the program's end. While a place's last child is
// still stuck, further calls for that place give up at once instead of
// piling up children.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/posix/forked_call.h"
#include "platform/posix/stuck_places.h"

namespace platform {

template <class Result>
class DeadlineCall {
  // The answer crosses a pipe as bytes.
  static_assert(std::is_trivially_copyable_v<Result>);

 public:
  explicit DeadlineCall(std::chrono::milliseconds limit) : limit_(limit) {}

  // Run `job` for `place`; its result, or nothing when it did not finish
  // within the limit (or an earlier call for the place is still stuck).
  std::optional<Result> run(const std::string& place, std::function<Result()> job) {
    if (stuck_.stuck(place)) return std::nullopt;
    Result result{};
    PendingChild pending;
    auto outcome = run_forked(
        &result, sizeof result, [&job](void* out) { *static_cast<Result*>(out) = job(); }, limit_,
        pending);
    if (outcome == ForkedOutcome::late) stuck_.leave(place, pending);
    if (outcome != ForkedOutcome::answered) return std::nullopt;
    return result;
  }

  // True while the child for `place` that missed its limit is still running.
  bool stuck(const std::string& place) const { return stuck_.stuck(place); }

 private:
  std::chrono::milliseconds limit_;
  StuckPlaces stuck_;
};

}  // namespace platform
