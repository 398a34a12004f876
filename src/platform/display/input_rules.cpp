/*
 * Queues what a display reports and hands it to an InputSink at each poll, oldest first; a release
 * too soon after its press stops delivery there, so it and all behind it wait for a later poll,
 * and warp's release goes out before the queue.
 */
#include "platform/display/input_rules.h"

namespace platform {

void InputRules::add(const Change& change) {
  if (waiting_.size() == kMostWaiting) waiting_.pop_front();
  waiting_.push_back(change);
}

void InputRules::key(uint16_t code) { add({Change::Kind::key, code, 0, 0, 0}); }

void InputRules::pointer(int16_t x, int16_t y, uint16_t buttons) {
  add({Change::Kind::pointer, 0, x, y, buttons});
}

void InputRules::close() { add({Change::Kind::close, 0, 0, 0, 0}); }

void InputRules::warp(int16_t x, int16_t y) {
  x_ = x;
  y_ = y;
  // held_ keeps the real buttons while reported_ is 0, so the program sees nothing held until a
  // button differs from held_.
  reported_ = 0;
  let_go_ = true;
}

void InputRules::deliver(uint64_t now_us, InputSink& sink) {
  ++polls_;
  // The reset's release reaches the driver's state at the next poll,
  // before any read.
  if (let_go_) {
    let_go_ = false;
    sink.mouse(x_, y_, reported_);
  }
  while (!waiting_.empty() && hand_on(waiting_.front(), now_us, sink)) waiting_.pop_front();
}

bool InputRules::hand_on(const Change& change, uint64_t now_us, InputSink& sink) {
  switch (change.kind) {
    case Change::Kind::key:
      sink.key(change.code);
      return true;
    case Change::Kind::close:
      sink.close_requested();
      return true;
    case Change::Kind::pointer:
      break;
  }
  // Only the three button bits count: held_ 1 and buttons 0 give changed 1, a left release.
  const auto changed = static_cast<uint16_t>((change.buttons ^ held_) & 7);
  for (int i = 0; i < 3; ++i) {
    const auto bit = static_cast<uint16_t>(1u << i);
    if (!(changed & bit) || (change.buttons & bit)) continue;
    if (now_us - pressed_us_[i] < kShortestClickUs ||
        polls_ - pressed_poll_[i] < kShortestClickPolls)
      return false;
  }
  for (int i = 0; i < 3; ++i) {
    const auto bit = static_cast<uint16_t>(1u << i);
    if ((changed & bit) && (change.buttons & bit)) {
      pressed_us_[i] = now_us;
      pressed_poll_[i] = polls_;
    }
  }
  // Nothing new to report, yet the change is used up.
  if (!changed && change.x == x_ && change.y == y_) return true;
  x_ = change.x;
  y_ = change.y;
  if (changed) {
    held_ = static_cast<uint16_t>(change.buttons & 7);
    reported_ = held_;
  }
  sink.mouse(x_, y_, reported_);
  return true;
}

}  // namespace platform
