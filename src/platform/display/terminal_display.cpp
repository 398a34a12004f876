#include "platform/display/terminal_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#ifdef KIV_HAVE_CHAFA
#include "platform/display/chafa_library.h"
#endif
#include "platform/display/byte_budget.h"
#include "platform/display/terminal_input.h"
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
// keeps at least two thirds of the time. A picture goes out once the
// drawing has paused 2 ms (or has gone on for a whole frame time): a screen
// drawn in steps, like the clock's line blanked and drawn again, is sent as
// it ends up, not half done. Input is fetched at most once a millisecond
// while the program runs; between its runs the display sleeps on the
// terminal, which wakes it as soon as something arrives.
constexpr FramePace kTerminalPace{66'000, 2'000, 3, 1'000};
// What the pictures may send over a slow link on average (an SSH
// connection): the savers' changing pictures as images up to 40 KB a
// second, as symbols 16 KB; a new screen of up to 64 KB goes at once.
constexpr int64_t kImageBytesPerSecond = 40'000;
constexpr int64_t kSymbolBytesPerSecond = 16'000;
constexpr int64_t kBurstBytes = 64'000;
// How long the terminal may take to answer the queries at the start.
constexpr int kQueryWaitMs = 300;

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

class TerminalBackend final : public DisplayBackend {
 public:
  ~TerminalBackend() override { close(); }

  FramePace pace() const override { return kTerminalPace; }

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
    budget_ =
        ByteBudget(picture_->symbols() ? kSymbolBytesPerSecond : kImageBytesPerSecond, kBurstBytes);
    refit(framebuffer);
    return true;
  }

  // The terminal's title (OSC 2); the title it had was saved when the
  // terminal was taken over and comes back when it is given back.
  void set_title(const std::string& title) override {
    if (open_) write_to_terminal("\033]2;" + title + "\033\\");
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

  void poll(const Framebuffer& framebuffer, InputRules& input) override {
    if (!open_) return;
    uint64_t now = now_ms();
    read_input(now);
    decoder_.flush(now, events_);
    deliver(framebuffer, input);
    if (resized || guard_.retaken()) {
      resized = 0;
      drain_resize_pipe();
      refit(framebuffer);
    }
    if (hung_up_ && !hang_up_told_) {
      hang_up_told_ = true;
      input.close();
    }
  }

  bool wants_frame() const override { return !shown_ || held_; }

  // A changed picture waits while the link's budget is spent; the newest
  // goes once it allows.
  void present(const Frame& frame) override {
    uint64_t now = now_ms();
    held_ = shown_ && !clear_ && !budget_.allows(now);
    if (held_) return;
    frame_.clear();
    if (clear_) picture_->clear(frame_);
    clear_ = false;
    picture_->render(frame.picture, frame_);
    if (!frame_.empty() && !write_to_terminal(frame_)) hung_up_ = true;
    budget_.spend(now, static_cast<int64_t>(frame_.size()));
    shown_ = true;
  }

  bool wait(int timeout_ms) override {
    if (!open_) return true;
    // Wake for the end of the wait for a lone Esc.
    int wait = decoder_.waiting() ? std::min(timeout_ms, 10) : timeout_ms;
    if (resized || hung_up_) return true;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
    int ready = ::poll(fds, resize_pipe[0] >= 0 ? 2 : 1, wait);
    return ready != 0 || wait < timeout_ms;
  }

 private:
  // Ask the cell size in pixels (where the system does not tell it), the
  // largest sixel image and the device attributes, which say whether sixels
  // are drawn. Every terminal answers the attributes, last, so their answer
  // ends the wait. Keys typed meanwhile are kept for the first pump.
  void ask_terminal() {
    // The largest sixel image is asked first: the attributes' answer ends
    // the wait, and a terminal that does not know the question ignores it.
    write_to_terminal(terminal_size().cell_width > 0 ? "\033[?2;1S\033[c"
                                                     : "\033[16t\033[?2;1S\033[c");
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
      if (event.kind == TerminalEvent::Kind::sixel_size) {
        picture_->set_sixel_limit(event.width, event.height);
        return true;
      }
      return false;
    });
  }

  void read_input(uint64_t now) {
    for (;;) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, 0) <= 0) return;
      if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        hung_up_ = true;
        return;
      }
      char bytes[1024];
      ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n < 0 && errno != EINTR && errno != EAGAIN) hung_up_ = true;
      if (n <= 0) return;
      decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)), now, events_);
    }
  }

  void deliver(const Framebuffer& framebuffer, InputRules& input) {
    for (const TerminalEvent& event : events_) {
      switch (event.kind) {
        case TerminalEvent::Kind::key:
          input.key(event.code);
          break;
        case TerminalEvent::Kind::mouse: {
          int16_t x = 0, y = 0;
          pixel_at_cell(picture_->area(), framebuffer.width, framebuffer.height, event.column,
                        event.row, x, y);
          input.pointer(x, y, event.buttons);
          break;
        }
        case TerminalEvent::Kind::cell_size:  // a late answer
          picture_->set_cell_pixels(event.width, event.height);
          refit(framebuffer);
          break;
        case TerminalEvent::Kind::sixel_size:  // a late answer
          picture_->set_sixel_limit(event.width, event.height);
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

  void refit(const Framebuffer& framebuffer) {
    TerminalSize size = terminal_size();
    if (size.cell_width > 0) picture_->set_cell_pixels(size.cell_width, size.cell_height);
    picture_->fit(framebuffer.width, framebuffer.height, size.columns, size.rows);
    clear_ = true;
    shown_ = false;
  }

  bool open_ = false;
  TerminalModeGuard guard_;
  std::unique_ptr<TerminalPicture> picture_;
  TerminalInputDecoder decoder_;
  std::vector<TerminalEvent> events_;
  std::string frame_;
  ByteBudget budget_{kImageBytesPerSecond, kBurstBytes};
  bool held_ = false;  // a frame waits for the budget
  struct sigaction old_resize_ {};
  bool resize_handler_set_ = false;
  bool clear_ = true;
  bool shown_ = false;
  // The terminal is gone (the SSH connection dropped): the program is told
  // once to end through its own exit steps.
  bool hung_up_ = false;
  bool hang_up_told_ = false;
};

}  // namespace

std::unique_ptr<DisplayBackend> make_terminal_backend() {
  // The choice of display has already tried the library and told the user.
  if (!chafa_library()) return nullptr;
  return std::make_unique<TerminalBackend>();
}

#else

std::unique_ptr<DisplayBackend> make_terminal_backend() { return nullptr; }

#endif  // KIV_HAVE_CHAFA

}  // namespace platform
