// An input script: keys, mouse states and snapshots at given milliseconds of
// the run. Machine profiles and input files (--input) both hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One entry: at run millisecond `at_ms`, a key enters the keyboard buffer,
// the mouse takes a new state, or a snapshot of the screen is written.
struct InputEvent {
  enum class Kind { key, mouse, snapshot };
  Kind kind = Kind::key;
  uint64_t at_ms = 0;
  uint16_t code = 0;     // key
  int16_t x = 0, y = 0;  // mouse
  uint16_t buttons = 0;  // mouse
  std::string path;      // snapshot
};

class InputScript {
 public:
  // Add events; they are kept in time order, same times in the given order.
  void add(std::vector<InputEvent> events);
  // The next event due at `now_ms`, taken from the script; nullptr if none.
  const InputEvent* take_due(uint64_t now_ms);
  bool done() const { return next_ >= events_.size(); }
  // When the next event is due (only when not done).
  uint64_t next_at_ms() const { return events_[next_].at_ms; }

 private:
  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

}  // namespace platform
