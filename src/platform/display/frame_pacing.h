// When a display shows the next frame, the same rule for every display:
// only when something changed, never more often than the display's pace,
// spaced further where making a frame takes long, and (where the display
// asks for it) once the drawing has settled, so that a screen drawn in
// steps goes out as it ends up, not half done.
#pragma once

#include <cstdint>

namespace platform {

struct FramePace {
  uint64_t frame_us = 0;  // the shortest time from one frame to the next
  uint64_t quiet_us = 0;  // a changed picture waits for a pause this long (0: no wait)...
  // ... but no longer than frame_us after its first change.
  uint32_t work_share = 0;  // frames spaced at least this many times their making
  uint64_t input_us = 0;    // the display's input is fetched at most this often
};

class FramePacer {
 public:
  explicit FramePacer(const FramePace& pace) : pace_(pace) {}

  // At `now_us` the picture is at `generation`; `asked` when something
  // besides the picture wants a frame (a window exposed, the pointer).
  void note(uint64_t now_us, uint64_t generation, bool asked);
  // A frame waits, and when it is due.
  bool waiting() const { return waiting_; }
  uint64_t due_us() const { return due_us_; }
  bool due(uint64_t now_us) const { return waiting_ && now_us >= due_us_; }
  // A frame of `generation` was made from `started_us` to `finished_us`.
  void shown(uint64_t started_us, uint64_t finished_us, uint64_t generation);

 private:
  FramePace pace_;
  bool waiting_ = false;
  uint64_t due_us_ = 0;
  uint64_t shown_generation_ = 0;
  uint64_t seen_generation_ = 0;  // at the last note
  uint64_t first_change_us_ = 0;  // since the frame shown
  uint64_t last_change_us_ = 0;
  uint64_t last_frame_us_ = 0;
  uint64_t work_us_ = 0;
  bool any_shown_ = false;
};

}  // namespace platform
