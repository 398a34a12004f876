// What every display does with the person's input before the program sees
// it, the same whichever display reported it: keys, pointer changes and a
// request to close are handed on in the order they happened, under the
// rules a mouse driver keeps.
//
// - A release is handed on no sooner than kShortestClickUs and
//   kShortestClickPolls after its press, so that a quick click made while
//   the program was busy drawing, or kept from the processor, is still seen
//   by its next mouse read (its event loop reads the mouse within four
//   polls: peek, read, a wait). What came after a release that waits,
//   waits behind it.
// - A reset of the mouse driver (warp) centres the pointer and lets go of
//   the buttons as the program sees them until a button changes, as a
//   driver does until the mouse reports again: the program acts on a click
//   and resets the mouse, and on a fast machine would otherwise act on the
//   same press in every drive pass it manages while the button is down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/display/display.h"

namespace platform {

class InputRules {
 public:
  static constexpr uint64_t kShortestClickUs = 50'000;
  static constexpr uint64_t kShortestClickPolls = 4;
  // Input waiting beyond this drops the oldest (a program that stopped
  // polling while the person went on).
  static constexpr size_t kMostWaiting = 256;

  // What a display reports, in the order it happened. `buttons` are those
  // held after the change (bit 0 left, bit 1 right, bit 2 middle); the
  // position is in screen pixels.
  void key(uint16_t code);
  void pointer(int16_t x, int16_t y, uint16_t buttons);
  void close();

  // The program polled at `now_us`: hand on what is due, in order.
  void deliver(uint64_t now_us, InputSink& sink);

  // The pointer starts at (x, y), nothing held.
  void start_at(int16_t x, int16_t y) {
    x_ = x;
    y_ = y;
  }
  // The mouse driver's reset moved the pointer to (x, y).
  void warp(int16_t x, int16_t y);

  // Something waits for a later poll.
  bool holding() const { return !waiting_.empty() || let_go_; }
  // The pointer as last handed on.
  int16_t x() const { return x_; }
  int16_t y() const { return y_; }

 private:
  struct Change {
    enum class Kind { key, pointer, close } kind = Kind::key;
    uint16_t code = 0;
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
  };
  void add(const Change& change);
  // Hand on one change; false when it must wait for a later poll.
  bool hand_on(const Change& change, uint64_t now_us, InputSink& sink);

  std::deque<Change> waiting_;
  uint64_t polls_ = 0;
  int16_t x_ = 0, y_ = 0;
  // The buttons held, and those the driver reports: the same, except that
  // a reset lets go of them until a button changes.
  uint16_t held_ = 0;
  uint16_t reported_ = 0;
  bool let_go_ = false;
  // When, and at which poll, each button (bit 0, 1, 2) went down.
  uint64_t pressed_us_[3] = {};
  uint64_t pressed_poll_[3] = {};
};

}  // namespace platform
