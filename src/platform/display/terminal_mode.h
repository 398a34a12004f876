// Takes over the terminal on standard input and output for a full-screen
// picture and gives it back exactly as it was found.
//
// Taking over: raw keyboard input (no echo, no line editing, no signals
// from Ctrl+C: every key reaches the program), the alternate screen, a
// hidden cursor, no line wrap, and mouse button reports in SGR form.
// Giving back happens on leave(), when the guard dies, at exit (atexit), and
// on every signal whose default action ends the program (SIGINT, SIGTERM,
// SIGHUP, SIGUSR1, SIGALRM, the crash signals, ...), after which the signal
// takes its usual course. SIGTSTP gives the terminal back and stops; SIGCONT
// takes it again (also after a SIGSTOP, which cannot be caught). The
// state is process-wide because a signal handler must reach it, so only one
// guard holds the terminal at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

class TerminalModeGuard {
 public:
  TerminalModeGuard() = default;
  TerminalModeGuard(const TerminalModeGuard&) = delete;
  TerminalModeGuard& operator=(const TerminalModeGuard&) = delete;
  ~TerminalModeGuard() { leave(); }

  // Take the terminal over; false, with nothing changed, when standard input
  // or output is no terminal or another guard holds it. `parting` is written
  // first when the terminal is given back (a display's own clean-up, such as
  // deleting its images); at most kMaxParting bytes.
  bool enter(std::string_view parting = {});
  // Give the terminal back; nothing when it was not taken.
  void leave();
  // True once after the terminal was taken again on continuing from a stop:
  // the screen was cleared and the whole picture must be drawn again.
  bool retaken();

  static constexpr size_t kMaxParting = 128;

 private:
  bool held_ = false;
};

// Write all of `bytes` to the terminal (standard output), waiting while it
// is busy; false when it is gone.
bool write_to_terminal(std::string_view bytes);

}  // namespace platform
