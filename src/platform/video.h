// The run's picture: the framebuffer the graphics calls draw into and the
// display (window, terminal or none) that shows it to a person.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/framebuffer.h"

namespace platform {

class Video {
 public:
  Framebuffer& framebuffer() { return picture(); }
  const Framebuffer& framebuffer() const { return picture(); }

  void set_display(std::unique_ptr<Display> display) { display_ = std::move(display); }
  Display* display() { return display_.get(); }
  // Enter graphics mode on the display; false without one or when it cannot.
  bool open();
  void close();
  bool is_open() const { return open_ && display_; }
  // Let an open display deliver its input and show the picture.
  void pump(InputSink& sink);
  // Sleep until the person does something or the display has work due, at
  // most `timeout_ms`; false when the whole time passed quietly, true when
  // the caller should pump (also at once when no display can wait).
  bool wait_for_input(int timeout_ms);
  void set_pointer_visible(bool visible);
  void warp_pointer(int16_t x, int16_t y);

  // Write the picture as PNG; false (with a line on stderr) when it cannot.
  bool write_snapshot(const std::string& path) const;

 private:
  // The picture's memory is taken when it is first drawn into or shown: a
  // run that draws nothing (a drive list) never touches it.
  Framebuffer& picture() const {
    // Its own initialisers clear it; make_unique would clear it twice.
    if (!framebuffer_) framebuffer_.reset(new Framebuffer);
    return *framebuffer_;
  }
  mutable std::unique_ptr<Framebuffer> framebuffer_;
  std::unique_ptr<Display> display_;
  bool open_ = false;
};

}  // namespace platform
