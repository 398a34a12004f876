// The picture in a desktop window, written straight into the window's
// pixels through SDL2 (loaded when the window opens); the window's keyboard
// and mouse are the PC's.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace platform {

// True when the environment names a desktop to open windows on (X11 or
// Wayland).
bool desktop_available();

// True when a window can be opened now: a desktop is named and answers.
// Otherwise `why` says what is wrong, in a few words.
bool window_can_open(std::string& why);

class WindowDisplay : public Display {
 public:
  WindowDisplay();
  ~WindowDisplay() override;

  // Open the window titled "KIV" at the largest whole scale that fits the
  // desktop; false without a desktop or when SDL would only draw off screen.
  bool open(const Framebuffer& framebuffer) override;
  void close() override;
  // Deliver the window's input and show a changed picture (at most about
  // 60 frames a second).
  void pump(const Framebuffer& framebuffer, InputSink& sink) override;
  // Sleep on the desktop's connection until an event comes, the time is up
  // or a changed picture's frame is due.
  bool wait_for_input(int timeout_ms) override;
  void set_pointer_visible(bool visible) override;
  void set_title(const std::string& title) override;
  void warp_pointer(int16_t x, int16_t y) override;

 private:
  struct Window;
  std::unique_ptr<Window> window_;
  bool pointer_visible_ = false;  // kept while no window is open
  std::string title_;             // likewise
};

}  // namespace platform
