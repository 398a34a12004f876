/*
 * Tells a display when its next frame is due: note records the picture's generation and works out
 * the due time, and shown records the frame made and clears the wait.
 */
#include "platform/display/frame_pacing.h"

#include <algorithm>

namespace platform {

void FramePacer::note(uint64_t now_us, uint64_t generation, bool asked) {
  if (generation != seen_generation_) {
    // Only the first change since the last shown frame starts the settle clock; later ones move
    // only last_change_us_.
    if (seen_generation_ == shown_generation_) first_change_us_ = now_us;
    seen_generation_ = generation;
    last_change_us_ = now_us;
  }
  waiting_ = asked || !any_shown_ || generation != shown_generation_;
  if (!waiting_) {
    due_us_ = 0;
    return;
  }
  const uint64_t spaced =
      any_shown_ ? last_frame_us_ + std::max(pace_.frame_us, pace_.work_share * work_us_) : 0;
  const uint64_t settled =
      pace_.quiet_us ? std::min(last_change_us_ + pace_.quiet_us, first_change_us_ + pace_.frame_us)
                     : 0;
  due_us_ = std::max(spaced, settled);
}

void FramePacer::shown(uint64_t started_us, uint64_t finished_us, uint64_t generation) {
  shown_generation_ = seen_generation_ = generation;
  last_frame_us_ = started_us;
  work_us_ = finished_us - started_us;
  any_shown_ = true;
  waiting_ = false;
  due_us_ = 0;
}

}  // namespace platform
