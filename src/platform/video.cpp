/*
 * Passes each Video call on to the display only when one is set, and most only while open also
 * succeeded. Without an open display, pump and warp_pointer do nothing, and wait_for_input returns
 * true at once so the caller pumps without sleeping. Every use of the picture goes through
 * picture(), which makes the framebuffer on first need.
 */
#include "platform/video.h"

#include <cstdio>

#include "platform/picture_file.h"

namespace platform {

bool Video::open() {
  if (!display_) return false;
  open_ = display_->open(picture());
  return open_;
}

void Video::close() {
  if (is_open()) display_->close();
  open_ = false;
}

void Video::pump(InputSink& sink) {
  if (is_open()) display_->pump(picture(), sink);
}

bool Video::wait_for_input(int timeout_ms) {
  return is_open() ? display_->wait_for_input(timeout_ms) : true;
}

void Video::set_pointer_visible(bool visible) {
  if (display_) display_->set_pointer_visible(visible);
}

void Video::warp_pointer(int16_t x, int16_t y) {
  if (is_open()) display_->warp_pointer(x, y);
}

bool Video::write_snapshot(const std::string& path) const {
  std::string why;
  if (write_png(picture(), path, why)) return true;
  std::fprintf(stderr, "kiv: cannot write the snapshot %s: %s\n", path.c_str(), why.c_str());
  return false;
}

}  // namespace platform
