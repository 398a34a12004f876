// Calls into the system that may never come back (a network drive whose
// server is gone) run on a worker thread that the caller waits for only so
// long: a worker stuck in the system is abandoned, never joined, and cannot
// hold up the program's end. While a place's last worker is still stuck,
// further calls for that place give up at once instead of piling up threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

template <class Result>
class ThreadDeadline {
  // What the worker and the caller share; it outlives whichever ends last.
  struct Shared {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    Result result{};
  };

 public:
  explicit ThreadDeadline(std::chrono::milliseconds limit) : limit_(limit) {}

  // Run `job` for `place`; its result, or nothing when it did not finish
  // within the limit (or an earlier call for the place is still stuck).
  std::optional<Result> run(const std::string& place, std::function<Result()> job) {
    if (stuck(place)) return std::nullopt;
    auto shared = std::make_shared<Shared>();
    std::thread([shared, job = std::move(job)] {
      Result result = job();
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->result = std::move(result);
      shared->done = true;
      shared->done_signal.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done_signal.wait_for(lock, limit_, [&] { return shared->done; })) {
      stuck_[place] = shared;
      return std::nullopt;
    }
    return shared->result;
  }

  // True while the worker for `place` that missed its limit is still running.
  bool stuck(const std::string& place) const {
    auto found = stuck_.find(place);
    if (found == stuck_.end()) return false;
    std::lock_guard<std::mutex> lock(found->second->mutex);
    if (!found->second->done) return true;
    stuck_.erase(found);  // it came back: the place may answer again
    return false;
  }

 private:
  std::chrono::milliseconds limit_;
  mutable std::map<std::string, std::shared_ptr<Shared>> stuck_;
};

}  // namespace platform
