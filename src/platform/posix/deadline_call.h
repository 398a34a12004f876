// Calls into the filesystem that may never come back (a dead NFS server, a
// FUSE daemon that never answers) run in a child process that the caller
// waits for only so long (forked_call.h): a child stuck in the kernel is left
// behind and cannot hold up the program's end. While a place's last child is
// still stuck, further calls for that place give up at once instead of
// piling up children.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/posix/forked_call.h"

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
    auto stuck = stuck_.find(place);
    if (stuck != stuck_.end()) {
      if (!pending_child_ended(stuck->second)) return std::nullopt;
      stuck_.erase(stuck);  // it came back: the place may answer again
    }
    Result result{};
    PendingChild pending;
    auto outcome = run_forked(
        &result, sizeof result, [&job](void* out) { *static_cast<Result*>(out) = job(); }, limit_,
        pending);
    if (outcome == ForkedOutcome::late) stuck_[place] = pending;
    if (outcome != ForkedOutcome::answered) return std::nullopt;
    return result;
  }

  // True while the child for `place` that missed its limit is still running.
  bool stuck(const std::string& place) const {
    auto found = stuck_.find(place);
    if (found == stuck_.end()) return false;
    if (!pending_child_ended(found->second)) return true;
    stuck_.erase(found);
    return false;
  }

 private:
  std::chrono::milliseconds limit_;
  // Reaping an ended child changes nothing a caller can see.
  mutable std::map<std::string, PendingChild> stuck_;
};

}  // namespace platform
