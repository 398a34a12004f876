// How many bytes a display may send, so that a slow link keeps up: a
// bucket that fills at `rate` bytes a second up to `burst` bytes. A frame
// goes while the bucket holds anything and takes its size out of it (it
// may go below empty), so a single large frame (a new screen) goes at once,
// and a stream of frames (the savers) averages out at the rate.
#pragma once

#include <cstdint>

namespace platform {

class ByteBudget {
 public:
  ByteBudget(int64_t rate, int64_t burst) : rate_(rate), burst_(burst), bytes_(burst * 1000) {}
  // Something may be sent at `now_ms`.
  bool allows(uint64_t now_ms);
  // `bytes` were sent at `now_ms`.
  void spend(uint64_t now_ms, int64_t bytes);
  // Milliseconds from `now_ms` until something may be sent again.
  int wait_ms(uint64_t now_ms);

 private:
  void fill(uint64_t now_ms);
  int64_t rate_, burst_;
  int64_t bytes_;  // in the bucket, in thousandths of a byte
  uint64_t filled_ms_ = 0;
  bool started_ = false;
};

}  // namespace platform
