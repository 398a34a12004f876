// What shows the framebuffer to a person: a window, a terminal, or nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framebuffer.h"

namespace platform {

// Where a display delivers what the person did.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // A BIOS key code (scan code * 256 + character); 0 is the break entry.
  virtual void key(uint16_t code) = 0;
  // The pointer's position in screen pixels and the buttons held
  // (bit 0 left, bit 1 right, bit 2 middle).
  virtual void mouse(int16_t x, int16_t y, uint16_t buttons) = 0;
  // The person closed the display: end the program through its exit steps.
  virtual void close_requested() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Enter graphics mode at the framebuffer's size; false when it cannot.
  virtual bool open(const Framebuffer& framebuffer) = 0;
  // Leave graphics mode; the display gives back what it took.
  virtual void close() = 0;
  // Deliver pending input and show the picture when it changed and a frame is
  // due. Called from the program's waits and polls, often: must be cheap.
  virtual void pump(const Framebuffer& framebuffer, InputSink& sink) = 0;
  // Sleep until the person does something, the display has work due (a
  // picture held back, a resize) or `timeout_ms` pass, so that the caller
  // can sleep many short waits at once while nothing can arrive. True when
  // the caller should pump now; false when the whole time passed quietly.
  // A display that cannot wait returns true at once: the caller then keeps
  // to its own short sleeps.
  virtual bool wait_for_input(int timeout_ms) {
    (void)timeout_ms;
    return true;
  }
  // Show or hide the mouse pointer (drawn over the picture, never into it).
  virtual void set_pointer_visible(bool visible) { (void)visible; }
  // Name what is shown in the title (UTF-8 without control characters); a
  // display that has a title gives back the one it found when it closes.
  virtual void set_title(const std::string& title) { (void)title; }
  // Move the pointer (the mouse driver's reset centres it).
  virtual void warp_pointer(int16_t x, int16_t y) {
    (void)x;
    (void)y;
  }
};

// A display that can never be opened (no window system, no terminal).
class NoDisplay : public Display {
 public:
  bool open(const Framebuffer&) override { return false; }
  void close() override {}
  void pump(const Framebuffer&, InputSink&) override {}
};

}  // namespace platform
