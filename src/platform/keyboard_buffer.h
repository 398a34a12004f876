// The BIOS keyboard buffer: 15 key codes, scan code * 256 + character.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;

  // Add a key; a full buffer drops it, as the BIOS does (with a beep).
  bool push(uint16_t code) {
    if (count_ == kCapacity) return false;
    codes_[(head_ + count_) % kCapacity] = code;
    ++count_;
    return true;
  }
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  uint16_t front() const { return codes_[head_]; }
  uint16_t pop() {
    uint16_t code = codes_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return code;
  }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<uint16_t, kCapacity> codes_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace platform
