// Calls into the filesystem that may never come back (a dead NFS server, a
// stalled FUSE daemon) run on a worker thread that the caller waits for only
// so long. A thread stuck in the kernel cannot be killed, so the worker is
// detached and left to finish (or to end with the process); it owns its
// result, never the caller's memory. While a place's last worker is still
// stuck, further calls for that place give up at once instead of piling up
// threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace platform {

template <class Result>
class DeadlineCall {
 public:
  explicit DeadlineCall(std::chrono::milliseconds limit) : limit_(limit) {}

  // Run `job` for `place`; its result, or nothing when it did not finish
  // within the limit (or an earlier call for the place is still stuck).
  std::optional<Result> run(const std::string& place, std::function<Result()> job) {
    auto stuck = stuck_.find(place);
    if (stuck != stuck_.end()) {
      if (!stuck->second->finished()) return std::nullopt;
      stuck_.erase(stuck);  // it came back: the place may answer again
    }
    auto flight = std::make_shared<Flight>();
    try {
      std::thread([flight, job = std::move(job)] { flight->finish(job()); }).detach();
    } catch (const std::system_error&) {
      return std::nullopt;  // no thread to be had: the place cannot be asked
    }
    std::unique_lock lock(flight->mutex);
    if (!flight->done_signal.wait_for(lock, limit_, [&] { return flight->done; })) {
      stuck_[place] = flight;
      return std::nullopt;
    }
    return flight->result;
  }

  // True while a worker for `place` that missed its limit is still running.
  bool stuck(const std::string& place) const {
    auto found = stuck_.find(place);
    return found != stuck_.end() && !found->second->finished();
  }

 private:
  struct Flight {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    Result result{};
    void finish(Result value) {
      std::lock_guard lock(mutex);
      result = std::move(value);
      done = true;
      done_signal.notify_all();
    }
    bool finished() {
      std::lock_guard lock(mutex);
      return done;
    }
  };
  std::chrono::milliseconds limit_;
  std::map<std::string, std::shared_ptr<Flight>> stuck_;
};

}  // namespace platform
