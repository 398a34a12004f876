// A display back end: only how the picture reaches a person and how the
// person's input comes back (a desktop window, a terminal). What is the same
// for every display (the mouse driver's rules, when a frame is due, which
// rows changed) lives above it, in ShownDisplay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/frame_pacing.h"
#include "platform/display/input_rules.h"
#include "platform/display/picture_rows.h"
#include "platform/framebuffer.h"

namespace platform {

// What a back end is asked to show.
struct Frame {
  const Framebuffer& picture;
  // What changed since the frame presented last: the whole picture for the
  // first frame and after the picture's size changed, nothing when the
  // frame is shown for the back end's own sake (wants_frame) or the
  // pointer's. A back end that sends whole rows takes changed.rows().
  ChangedAreas changed;
  // The mouse driver's pointer, drawn over the picture by a back end that
  // draws it (draws_pointer).
  bool pointer_visible = false;
  int16_t pointer_x = 0, pointer_y = 0;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // How often frames and input go: the back end's medium decides.
  virtual FramePace pace() const = 0;
  // Take the screen for a picture of this size; false when it cannot.
  virtual bool open(const Framebuffer& picture) = 0;
  // Give back what was taken.
  virtual void close() = 0;
  // Report what the person did since the last poll, in order; positions in
  // the picture's pixels.
  virtual void poll(const Framebuffer& picture, InputRules& input) = 0;
  // A frame is wanted though the picture did not change (shown anew after
  // an expose, a resize).
  virtual bool wants_frame() const = 0;
  virtual void present(const Frame& frame) = 0;
  // Sleep until the person does something, the back end has work of its own
  // due, or `timeout_ms` pass; true when woken early. A back end that cannot
  // wait returns true at once.
  virtual bool wait(int timeout_ms) {
    (void)timeout_ms;
    return true;
  }
  virtual void set_title(const std::string& title) { (void)title; }
  // The back end draws the mouse driver's pointer over the picture.
  virtual bool draws_pointer() const { return false; }
  // Move the person's own pointer to the picture pixel (x, y) (the mouse
  // driver's reset centres it).
  virtual void move_pointer(int16_t x, int16_t y) {
    (void)x;
    (void)y;
  }
};

}  // namespace platform
