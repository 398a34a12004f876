// What keeps a desktop from holding the program: an X server that is gone
// or never answers, and signals that would otherwise wait for it.
//
// - A lost X connection ends the run at once. Xlib's own reaction calls
//   exit(), whose handlers would close the window over the dead connection
//   and spin there for ever; the handler set here leaves without them.
// - Opening the window is watched: a desktop that does not answer within the
//   limit (a stopped X server, a stalled forwarding) ends the run with a
//   message instead of a hang.
// - While connecting, Ctrl-C, SIGTERM and SIGHUP end the program as they
//   would without a window. While the window is open the first one asks the
//   program to end through its own steps (as closing the window does); a
//   second one, when the program did not get to that, ends it at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// How long a desktop may take to let a window open.
constexpr std::chrono::milliseconds kDesktopAnswerLimit{5000};

// Watches one exchange with the desktop (opening a window, or closing it),
// from construction to destruction. After `opened` the signals ask for a
// close until the next watch ends; otherwise they act as before.
class DesktopConnectWatch {
 public:
  explicit DesktopConnectWatch(std::chrono::milliseconds limit = kDesktopAnswerLimit);
  ~DesktopConnectWatch();
  // The window is open: it has a connection of its own to watch.
  void opened() { opened_ = true; }
  DesktopConnectWatch(const DesktopConnectWatch&) = delete;
  DesktopConnectWatch& operator=(const DesktopConnectWatch&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  bool opened_ = false;
  std::thread timer_;
};

// Make a lost X connection end the run at once (Xlib's handler is one for
// the whole process; nothing happens when libX11 is not loaded).
void leave_on_lost_x_connection();

// True once for each ending signal received while the window was open.
bool close_signal_received();

}  // namespace platform
