#include "platform/display/terminal_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <string>
#include <vector>

#ifdef KIV_HAVE_CHAFA
#include "platform/display/chafa_library.h"
#endif
#include "platform/display/terminal_keys.h"
#include "platform/display/terminal_mode.h"
#include "platform/display/terminal_picture.h"
#include "platform/monotonic.h"

extern char** environ;

namespace platform {

bool terminal_available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

#ifdef KIV_HAVE_CHAFA

namespace {

// At most about 15 pictures a second: enough for the savers, and little
// enough for a slow link. Where making a picture takes long (a slow
// machine), the pictures are spaced further, so that the program itself
// keeps at least two thirds of the time.
constexpr uint64_t kFrameMs = 66;
// A picture goes out once the drawing has paused this long (or has gone on
// for a whole frame time): a screen drawn in steps, like the clock's line
// blanked and drawn again, is sent as it ends up, not half done.
constexpr uint64_t kQuietMs = 2;
// How long the terminal may take to answer the queries at the start.
constexpr int kQueryWaitMs = 300;
// Mouse changes waiting for the program, beyond which older ones are
// dropped, and how long each stands before the next.
constexpr size_t kMaxMouseChanges = 64;
constexpr uint64_t kMouseChangeMs = 50;

// A resize sets the flag and wakes a display waiting for input through a
// pipe to itself.
volatile std::sig_atomic_t resized = 0;
int resize_pipe[2] = {-1, -1};
void on_resize(int) {
  resized = 1;
  if (resize_pipe[1] >= 0) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(resize_pipe[1], "r", 1);
    errno = saved;
  }
}

uint64_t now_ms() { return monotonic_ns() / 1'000'000; }

struct TerminalSize {
  int columns = 80;
  int rows = 24;
  int cell_width = 0;  // pixels, 0 when the terminal does not say
  int cell_height = 0;
};

TerminalSize terminal_size() {
  TerminalSize size;
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      size.cell_width = ws.ws_xpixel / ws.ws_col;
      size.cell_height = ws.ws_ypixel / ws.ws_row;
    }
  }
  return size;
}

class TerminalDisplay final : public Display {
 public:
  ~TerminalDisplay() override { close(); }

  bool open(const Framebuffer& framebuffer) override {
    if (open_ || !terminal_available()) return false;
    picture_ = std::make_unique<TerminalPicture>(environ);
    if (!guard_.enter(picture_->parting())) return false;
    open_ = true;
    if (::pipe2(resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) resize_pipe[0] = resize_pipe[1] = -1;
    struct sigaction ours {};
    ours.sa_handler = on_resize;
    ours.sa_flags = SA_RESTART;
    sigemptyset(&ours.sa_mask);
    resize_handler_set_ = ::sigaction(SIGWINCH, &ours, &old_resize_) == 0;
    resized = 0;
    ask_terminal();
    refit(framebuffer);
    if (!title_.empty()) write_title();
    return true;
  }

  // The terminal's title (OSC 2); the title it had was saved when the
  // terminal was taken over and comes back when it is given back.
  void set_title(const std::string& title) override {
    title_ = title;
    if (open_) write_title();
  }

  void close() override {
    if (!open_) return;
    open_ = false;
    if (resize_handler_set_) ::sigaction(SIGWINCH, &old_resize_, nullptr);
    resize_handler_set_ = false;
    for (int& end : resize_pipe) {
      if (end >= 0) ::close(end);
      end = -1;
    }
    guard_.leave();
  }

  void pump(const Framebuffer& framebuffer, InputSink& sink) override {
    if (!open_) return;
    uint64_t now = now_ms();
    read_input(now, sink);
    decoder_.flush(now, events_);
    deliver(framebuffer, sink);
    // A click's press and release may arrive in one read (a slow link
    // gathers them). The program reads the buttons' state every millisecond
    // or so while it waits for a click, so each change stands for a while
    // before the next one is delivered.
    if (let_go_) {
      let_go_ = false;
      sink.mouse(pointer_x_, pointer_y_, 0);
    }
    if (!mouse_changes_.empty() && now >= next_mouse_change_ms_) {
      next_mouse_change_ms_ = now + kMouseChangeMs;
      const TerminalEvent& change = mouse_changes_.front();
      int16_t x = 0, y = 0;
      pixel_at_cell(picture_->area(), framebuffer.width, framebuffer.height, change.column,
                    change.row, x, y);
      sink.mouse(x, y, change.buttons);
      mouse_changes_.pop_front();
    }
    if (resized || guard_.retaken()) {
      resized = 0;
      drain_resize_pipe();
      refit(framebuffer);
    }
    if (framebuffer.generation != seen_generation_) {
      if (seen_generation_ == shown_generation_) first_change_ms_ = now;
      seen_generation_ = framebuffer.generation;
      last_change_ms_ = now;
    }
    frame_due_ms_ = 0;
    bool changed = framebuffer.generation != shown_generation_ || !shown_;
    if (!changed) return;
    uint64_t spaced = last_frame_ms_ + std::max(kFrameMs, 3 * frame_work_ms_);
    uint64_t settled = std::min(last_change_ms_ + kQuietMs, first_change_ms_ + kFrameMs);
    frame_due_ms_ = std::max(spaced, settled);
    if (now >= frame_due_ms_) show(framebuffer, now, sink);
  }

  // Called by the mouse driver's reset: besides centring the pointer, the
  // reset lets go of the buttons until the terminal reports a change, as a
  // driver does until the mouse reports again. The program acts on a click
  // and resets the mouse; without this it would act on the same press in
  // every drive pass it manages before the release is delivered.
  void warp_pointer(int16_t x, int16_t y) override {
    pointer_x_ = x;
    pointer_y_ = y;
    let_go_ = true;
  }

  bool wait_for_input(int timeout_ms) override {
    if (!open_) return true;
    uint64_t now = now_ms();
    int64_t wait = timeout_ms;
    // Wake for what falls due meanwhile: a picture held back, the next
    // mouse change, the end of the wait for a lone Esc.
    auto due_by = [&](uint64_t at) {
      wait = std::min(wait, static_cast<int64_t>(at) - static_cast<int64_t>(now));
    };
    if (frame_due_ms_) due_by(frame_due_ms_);
    if (!mouse_changes_.empty()) due_by(next_mouse_change_ms_);
    if (decoder_.waiting()) due_by(now + 10);
    if (resized || let_go_ || wait <= 0) return true;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
    int ready = ::poll(fds, resize_pipe[0] >= 0 ? 2 : 1, static_cast<int>(wait));
    return ready != 0 || wait < timeout_ms;
  }

 private:
  // Ask the cell size in pixels (where the system does not tell it) and the
  // device attributes, which say whether sixels are drawn. Every terminal
  // answers the attributes, last, so their answer ends the wait. Keys typed
  // meanwhile are kept for the first pump.
  void ask_terminal() {
    write_to_terminal(terminal_size().cell_width > 0 ? "\033[c" : "\033[16t\033[c");
    uint64_t deadline = now_ms() + kQueryWaitMs;
    bool answered = false;
    while (!answered) {
      uint64_t now = now_ms();
      if (now >= deadline) break;
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, static_cast<int>(deadline - now)) <= 0 || !(in.revents & POLLIN)) break;
      char bytes[256];
      ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n <= 0) break;
      size_t first = events_.size();
      decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)), now_ms(), events_);
      for (size_t i = first; i < events_.size(); ++i)
        answered = answered || events_[i].kind == TerminalEvent::Kind::device_attributes;
    }
    std::erase_if(events_, [this](const TerminalEvent& event) {
      if (event.kind == TerminalEvent::Kind::device_attributes) {
        if (event.sixels) picture_->use_sixels();
        return true;
      }
      if (event.kind == TerminalEvent::Kind::cell_size) {
        picture_->set_cell_pixels(event.width, event.height);
        return true;
      }
      return false;
    });
  }

  void read_input(uint64_t now, InputSink& sink) {
    for (;;) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, 0) <= 0) return;
      if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        hang_up(sink);
        return;
      }
      char bytes[1024];
      ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n < 0 && errno != EINTR && errno != EAGAIN) hang_up(sink);
      if (n <= 0) return;
      decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)), now, events_);
    }
  }

  void deliver(const Framebuffer& framebuffer, InputSink& sink) {
    for (const TerminalEvent& event : events_) {
      switch (event.kind) {
        case TerminalEvent::Kind::key:
          sink.key(event.code);
          break;
        case TerminalEvent::Kind::mouse:
          if (mouse_changes_.size() == kMaxMouseChanges) mouse_changes_.pop_front();
          mouse_changes_.push_back(event);
          break;
        case TerminalEvent::Kind::cell_size:  // a late answer
          picture_->set_cell_pixels(event.width, event.height);
          refit(framebuffer);
          break;
        case TerminalEvent::Kind::device_attributes:
          break;
      }
    }
    events_.clear();
  }

  void drain_resize_pipe() {
    char bytes[64];
    while (resize_pipe[0] >= 0 && ::read(resize_pipe[0], bytes, sizeof bytes) > 0) {
    }
  }

  // The terminal is gone (the SSH connection dropped): end the program
  // through its own exit steps.
  void hang_up(InputSink& sink) {
    if (hung_up_) return;
    hung_up_ = true;
    sink.close_requested();
  }

  void refit(const Framebuffer& framebuffer) {
    TerminalSize size = terminal_size();
    if (size.cell_width > 0) picture_->set_cell_pixels(size.cell_width, size.cell_height);
    picture_->fit(framebuffer.width, framebuffer.height, size.columns, size.rows);
    clear_ = true;
    shown_ = false;
  }

  void show(const Framebuffer& framebuffer, uint64_t now, InputSink& sink) {
    frame_.clear();
    if (clear_) frame_ += "\033[0m\033[2J";
    clear_ = false;
    picture_->render(framebuffer, frame_);
    if (!frame_.empty() && !write_to_terminal(frame_)) hang_up(sink);
    shown_generation_ = framebuffer.generation;
    seen_generation_ = framebuffer.generation;
    frame_due_ms_ = 0;
    shown_ = true;
    last_frame_ms_ = now;
    frame_work_ms_ = now_ms() - now;
  }

  void write_title() { write_to_terminal("\033]2;" + title_ + "\033\\"); }

  bool open_ = false;
  std::string title_;
  TerminalModeGuard guard_;
  std::unique_ptr<TerminalPicture> picture_;
  TerminalKeyDecoder decoder_;
  std::vector<TerminalEvent> events_;
  std::deque<TerminalEvent> mouse_changes_;
  std::string frame_;
  struct sigaction old_resize_ {};
  bool resize_handler_set_ = false;
  bool clear_ = true;
  bool shown_ = false;
  bool hung_up_ = false;
  bool let_go_ = false;  // the buttons are let go at the next pump
  int16_t pointer_x_ = 0, pointer_y_ = 0;
  uint64_t shown_generation_ = 0;
  uint64_t seen_generation_ = 0;  // at the last pump
  uint64_t first_change_ms_ = 0;  // since the picture shown
  uint64_t last_change_ms_ = 0;
  uint64_t frame_due_ms_ = 0;  // 0: no picture waiting
  uint64_t last_frame_ms_ = 0;
  uint64_t frame_work_ms_ = 0;
  uint64_t next_mouse_change_ms_ = 0;
};

}  // namespace

std::unique_ptr<Display> make_terminal_display() {
  // The choice of display has already tried the library and told the user.
  if (!chafa_library()) return std::make_unique<NoDisplay>();
  return std::make_unique<TerminalDisplay>();
}

#else

std::unique_ptr<Display> make_terminal_display() { return std::make_unique<NoDisplay>(); }

#endif  // KIV_HAVE_CHAFA

}  // namespace platform
