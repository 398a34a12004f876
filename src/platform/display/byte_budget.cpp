#include "platform/display/byte_budget.h"

#include <algorithm>

namespace platform {

// A byte a second is a thousandth of a byte a millisecond.
void ByteBudget::fill(uint64_t now_ms) {
  if (started_ && now_ms > filled_ms_)
    bytes_ = std::min(bytes_ + rate_ * static_cast<int64_t>(now_ms - filled_ms_), burst_ * 1000);
  if (!started_ || now_ms > filled_ms_) filled_ms_ = now_ms;
  started_ = true;
}

bool ByteBudget::allows(uint64_t now_ms) {
  fill(now_ms);
  return bytes_ > 0;
}

void ByteBudget::spend(uint64_t now_ms, int64_t bytes) {
  fill(now_ms);
  bytes_ -= bytes * 1000;
}

int ByteBudget::wait_ms(uint64_t now_ms) {
  fill(now_ms);
  if (bytes_ > 0) return 0;
  return static_cast<int>((-bytes_ + 1) / std::max<int64_t>(rate_, 1) + 1);
}

}  // namespace platform
