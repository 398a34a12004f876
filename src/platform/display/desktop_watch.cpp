#include "platform/display/desktop_watch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/quiet_stderr.h"

namespace platform {
namespace {

// The signals a person sends to end a program.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

enum WatchMode : int { kNotWatching, kConnecting, kWindowOpen };

// Everything the signal handler reads.
struct SignalState {
  volatile std::sig_atomic_t mode = kNotWatching;
  volatile std::sig_atomic_t received = 0;  // ending signals while the window was open
  volatile std::sig_atomic_t reported = 0;  // of those, passed on as a close request
  std::array<struct sigaction, kEndingSignals.size()> old_actions{};
  std::array<bool, kEndingSignals.size()> installed{};
};
SignalState state;

std::string desktop_name() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return std::string(variable) + "=" + value;
  }
  return "the desktop";
}

// Async-signal-safe: puts the old handlers back.
void restore_handlers() {
  state.mode = kNotWatching;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (!state.installed[i]) continue;
    ::sigaction(kEndingSignals[i], &state.old_actions[i], nullptr);
    state.installed[i] = false;
  }
}

// While connecting, or when a close was asked for already, the signal does
// what it did before: raised again under the old disposition it is
// delivered as this handler returns.
void on_signal(int signal_number) {
  int saved_errno = errno;
  if (state.mode == kWindowOpen && state.received == 0) {
    state.received = 1;
  } else {
    restore_handlers();
    ::raise(signal_number);
  }
  errno = saved_errno;
}

void install_handlers() {
  state.received = 0;
  state.reported = 0;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (state.installed[i]) continue;
    struct sigaction old {};
    if (::sigaction(kEndingSignals[i], nullptr, &old) != 0) continue;
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction ours {};
    ours.sa_handler = on_signal;
    sigemptyset(&ours.sa_mask);
    for (int other : kEndingSignals) sigaddset(&ours.sa_mask, other);
    state.old_actions[i] = old;
    state.installed[i] = ::sigaction(kEndingSignals[i], &ours, nullptr) == 0;
  }
}

// Write a line to standard error and leave without exit handlers: they
// would talk to the desktop that is gone. `flush` hands on what the streams
// hold (the trace, standard output); only from the thread that runs the
// program, which holds none of their locks while it waits for the desktop.
[[noreturn]] void leave_now(const std::string& line, bool flush) {
  if (flush) std::fflush(nullptr);
  std::string text = line + "\n";
  ssize_t written = ::write(program_stderr(), text.data(), text.size());
  (void)written;
  ::_exit(1);
}

int on_lost_x_connection(void*) {
  leave_now("kiv: the connection to " + desktop_name() + " was lost", true);
}

}  // namespace

DesktopConnectWatch::DesktopConnectWatch(std::chrono::milliseconds limit) {
  install_handlers();
  state.mode = kConnecting;
  leave_on_lost_x_connection();
  timer_ = std::thread([this, limit] {
    std::unique_lock lock(mutex_);
    if (done_changed_.wait_for(lock, limit, [this] { return done_; })) return;
    leave_now("kiv: " + desktop_name() + " did not answer within " +
                  std::to_string(limit.count() / 1000) + " s",
              false);
  });
}

DesktopConnectWatch::~DesktopConnectWatch() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  done_changed_.notify_one();
  timer_.join();
  if (!opened_) {
    restore_handlers();
    return;
  }
  // Set again over any handler the window's library put in meanwhile.
  leave_on_lost_x_connection();
  state.mode = kWindowOpen;
}

void leave_on_lost_x_connection() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;
  // Loaded here already when a window may open on X; never unloaded, so
  // that the library the window uses keeps this handler.
  static void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (!xlib) return;
  using Handler = int (*)(void*);
  auto set_handler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"));
  if (set_handler) set_handler(on_lost_x_connection);
}

bool close_signal_received() {
  if (state.received == state.reported) return false;
  state.reported = state.received;
  return true;
}

}  // namespace platform
