// A display made of a back end and the rules every display keeps: input
// handed on under the mouse driver's rules, frames paced, and what
// changed since the last frame worked out once for every back end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/display_backend.h"

namespace platform {

class ShownDisplay final : public Display {
 public:
  explicit ShownDisplay(std::unique_ptr<DisplayBackend> backend);
  ~ShownDisplay() override;

  bool open(const Framebuffer& framebuffer) override;
  void close() override;
  void pump(const Framebuffer& framebuffer, InputSink& sink) override;
  bool wait_for_input(int timeout_ms) override;
  void set_pointer_visible(bool visible) override;
  void set_title(const std::string& title) override;
  void warp_pointer(int16_t x, int16_t y) override;

 private:
  void present(const Framebuffer& framebuffer, uint64_t now_us);

  std::unique_ptr<DisplayBackend> backend_;
  FramePacer pacer_;
  InputRules input_;
  bool open_ = false;
  std::string title_;
  uint64_t last_input_us_ = 0;
  // The picture as presented last, to find what changed.
  std::vector<uint8_t> shown_;
  int shown_w_ = 0, shown_h_ = 0;
  // The pointer as presented last, and as the program wants it.
  bool pointer_visible_ = false;
  bool pointer_shown_ = false;
  int16_t shown_x_ = 0, shown_y_ = 0;
};

}  // namespace platform
