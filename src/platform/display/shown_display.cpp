/*
 * Wraps a DisplayBackend with the rules every display shares. pump polls the backend for input at
 * most once per the pace's input interval, hands it on through InputRules, and asks the FramePacer
 * whether a frame is due. present sends the backend only the areas that differ from a kept copy of
 * the last picture. wait_for_input sleeps on the backend, but never past the pacer's next frame or
 * a held input change. open resets the pacer, input and kept picture each time, and the other
 * calls do nothing until it succeeds.
 */
#include "platform/display/shown_display.h"

#include <algorithm>
#include <cstring>

#include "platform/monotonic.h"

namespace platform {
namespace {

uint64_t now_us() { return monotonic_ns() / 1000; }

// While an input change waits for a later poll, a wait ends this soon.
constexpr int kHeldInputWaitMs = 5;

}  // namespace

ShownDisplay::ShownDisplay(std::unique_ptr<DisplayBackend> backend)
    : backend_(std::move(backend)), pacer_(backend_->pace()) {}

ShownDisplay::~ShownDisplay() { close(); }

bool ShownDisplay::open(const Framebuffer& framebuffer) {
  if (open_) return true;
  if (!backend_->open(framebuffer)) return false;
  open_ = true;
  pacer_ = FramePacer(backend_->pace());
  input_ = InputRules();
  shown_.clear();
  shown_w_ = shown_h_ = 0;
  pointer_shown_ = false;
  // The pointer starts in the middle of the screen.
  input_.start_at(static_cast<int16_t>(framebuffer.width / 2),
                  static_cast<int16_t>(framebuffer.height / 2));
  if (!title_.empty()) backend_->set_title(title_);
  return true;
}

void ShownDisplay::close() {
  if (!open_) return;
  open_ = false;
  backend_->close();
}

void ShownDisplay::pump(const Framebuffer& framebuffer, InputSink& sink) {
  if (!open_) return;
  uint64_t now = now_us();
  // After a wakeup, wait_for_input sets last_input_us_ to 0, so this difference becomes the whole
  // clock reading and the next pump polls.
  if (now - last_input_us_ >= backend_->pace().input_us) {
    last_input_us_ = now;
    backend_->poll(framebuffer, input_);
  }
  input_.deliver(now, sink);
  // A frame is forced only for a backend that draws the pointer itself: when visibility changed,
  // or when the pointer is visible and has moved since the last present.
  const bool pointer_moved =
      backend_->draws_pointer() &&
      (pointer_visible_ != pointer_shown_ ||
       (pointer_visible_ && (input_.x() != shown_x_ || input_.y() != shown_y_)));
  pacer_.note(now, framebuffer.generation, backend_->wants_frame() || pointer_moved);
  if (pacer_.due(now)) present(framebuffer, now);
}

void ShownDisplay::present(const Framebuffer& framebuffer, uint64_t started_us) {
  const int w = framebuffer.width, h = framebuffer.height;
  const uint8_t* pixels = framebuffer.pixels.data();
  // The first frame (shown size 0 by 0) or a resize takes the whole picture as changed.
  const bool same_size = w == shown_w_ && h == shown_h_;
  const ChangedAreas changed =
      same_size ? changed_areas(pixels, shown_.data(), w, h) : ChangedAreas::whole(w, h);
  Frame frame{framebuffer, changed, pointer_visible_, input_.x(), input_.y()};
  backend_->present(frame);
  if (same_size) {
    // Only what changed needs keeping anew.
    for (const PictureArea& area : changed)
      for (int y = area.top; y < area.bottom; ++y) {
        // One byte per pixel: y=3, w=640, left=10 gives offset 1930.
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + area.left;
        std::memcpy(shown_.data() + at, pixels + at, static_cast<size_t>(area.right - area.left));
      }
  } else {
    shown_.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
  }
  shown_w_ = w;
  shown_h_ = h;
  pointer_shown_ = pointer_visible_;
  shown_x_ = input_.x();
  shown_y_ = input_.y();
  pacer_.shown(started_us, now_us(), framebuffer.generation);
}

bool ShownDisplay::wait_for_input(int timeout_ms) {
  if (!open_) return true;
  const uint64_t now = now_us();
  int wait_ms = timeout_ms;
  if (pacer_.waiting()) {
    // Whole milliseconds, rounded up, to the frame's turn.
    const uint64_t due = pacer_.due_us();
    // For example, 1500 us left gives (1500+999)/1000 = 2 ms.
    const uint64_t left = due > now ? (due - now + 999) / 1000 : 0;
    wait_ms = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(wait_ms), left));
  }
  if (input_.holding()) wait_ms = std::min(wait_ms, kHeldInputWaitMs);
  // A frame already due, or a zero timeout, returns without sleeping.
  if (wait_ms <= 0) return true;
  const bool woken = backend_->wait(wait_ms);
  // Fetch what came at the next poll; after a quiet sleep the polls right
  // after it need not fetch for a while.
  last_input_us_ = woken ? 0 : now_us();
  // Also true when the sleep was cut short for the pacer or held input, so the caller runs again
  // before its own timeout ends.
  return woken || wait_ms < timeout_ms;
}

void ShownDisplay::set_pointer_visible(bool visible) { pointer_visible_ = visible; }

void ShownDisplay::set_title(const std::string& title) {
  title_ = title;
  if (open_) backend_->set_title(title_);
}

void ShownDisplay::warp_pointer(int16_t x, int16_t y) {
  if (!open_) return;
  input_.warp(x, y);
  backend_->move_pointer(x, y);
}

}  // namespace platform
