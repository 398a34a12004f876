#include "platform/display/terminal_mode.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The window title saved (22;0t, given back by 23;0t), alternate screen,
// cursor hidden, no wrap at the right edge, mouse button reports (1000) in
// SGR form (1006), plain colours, an empty screen.
constexpr std::string_view kTakeOver =
    "\033[22;0t\033[?1049h\033[?25l\033[?7l\033[?1000h\033[?1006h\033[0m\033[H\033[2J";
// Ends an image or other string the terminal may be in the middle of (a
// signal can cut a picture short); ignored elsewhere.
constexpr std::string_view kEndString = "\033\\";
// The take-over undone, the alternate screen last so that the shell's
// screen and cursor come back as they were.
constexpr std::string_view kGiveBack =
    "\033[?1006l\033[?1000l\033[0m\033[?7h\033[?25h\033[23;0t\033[?1049l";
// How long giving back waits for a terminal that reads nothing (a stalled
// link) before it gives up writing: a signal must still end the program.
constexpr int kGiveBackWaitMs = 500;

// The signals whose default action ends the program: the terminal is given
// back first. (SIGKILL cannot be caught; nothing can help there.) The
// real-time signals SIGRTMIN..SIGRTMAX end it too; their range is known
// only at run time.
constexpr std::array<int, 22> kEndingSignals = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGABRT,   SIGSEGV, SIGBUS,  SIGFPE,
    SIGILL,    SIGTRAP, SIGSYS,  SIGUSR1, SIGUSR2,   SIGALRM, SIGPIPE, SIGPOLL,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR};
// Stopping gives the terminal back; continuing takes it again.
constexpr std::array<int, 2> kStopSignals = {SIGTSTP, SIGCONT};
// Room for every real-time signal Linux has (32 at most).
constexpr size_t kMaxRealTime = 32;
constexpr size_t kMaxHandled = kEndingSignals.size() + kStopSignals.size() + kMaxRealTime;

// Everything a signal handler reads: plain data, filled before `taken`.
struct Saved {
  // The terminal is in our modes.
  volatile std::sig_atomic_t taken = 0;
  // A guard holds the terminal (taken, or given back while stopped).
  volatile std::sig_atomic_t held = 0;
  // Taken again after a stop: the whole picture must be drawn anew.
  volatile std::sig_atomic_t retaken = 0;
  termios modes{};
  termios raw{};
  std::array<char, kEndString.size() + TerminalModeGuard::kMaxParting + kGiveBack.size()>
      give_back{};
  size_t give_back_length = 0;
  // The signals handled, filled once: the fixed ones, then the real-time ones.
  std::array<int, kMaxHandled> signals{};
  size_t signal_count = 0;
  std::array<struct sigaction, kMaxHandled> old_actions{};
  std::array<bool, kMaxHandled> handled{};
  bool atexit_registered = false;
};
Saved saved;

// Only async-signal-safe calls from here to restore_handlers().

// Write everything, waiting up to `wait_ms` (-1: as long as it takes) each
// time the terminal takes nothing.
bool write_all(const char* data, size_t length, int wait_ms) {
  while (length > 0) {
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    int ready = ::poll(&out, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<size_t>(n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      return false;
    }
  }
  return true;
}

void give_back() {
  if (!saved.taken) return;
  saved.taken = 0;
  write_all(saved.give_back.data(), saved.give_back_length, kGiveBackWaitMs);
  // Keys typed but not read, and late answers to queries, would otherwise
  // land in the shell. The modes change at once: waiting for the output to
  // drain could wait forever on a stalled link.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved.modes);
}

// Put the terminal in our modes and clear it.
bool take() {
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &saved.raw) != 0) return false;
  saved.taken = 1;
  return write_all(kTakeOver.data(), kTakeOver.size(), kGiveBackWaitMs);
}

void restore_handlers() {
  saved.held = 0;
  for (size_t i = 0; i < saved.signal_count; ++i) {
    if (!saved.handled[i]) continue;
    ::sigaction(saved.signals[i], &saved.old_actions[i], nullptr);
    saved.handled[i] = false;
  }
}

// Give the terminal back, then let the signal do what it would have done:
// raised again under the old disposition it is delivered when this handler
// returns (a fault re-occurs at the faulting instruction anyway).
void on_signal(int signal_number) {
  int saved_errno = errno;
  give_back();
  restore_handlers();
  ::raise(signal_number);
  errno = saved_errno;
}

// Asked to stop (a shell's Ctrl+Z, kill -TSTP): give the terminal back, then
// stop as the default action would.
void on_stop_request(int) {
  int saved_errno = errno;
  give_back();
  ::raise(SIGSTOP);
  errno = saved_errno;
}

// Continued (fg, kill -CONT), whether or not the terminal was given back on
// the way: the shell had it meanwhile and set its own modes. Those are the
// modes to give back from now on; ours are set again and the picture drawn
// anew.
void on_continue(int) {
  int saved_errno = errno;
  if (saved.held) {
    if (!saved.taken) ::tcgetattr(STDIN_FILENO, &saved.modes);
    if (take()) saved.retaken = 1;
  }
  errno = saved_errno;
}

void list_signals() {
  if (saved.signal_count > 0) return;
  size_t count = 0;
  for (int signal_number : kEndingSignals) saved.signals[count++] = signal_number;
  for (int signal_number : kStopSignals) saved.signals[count++] = signal_number;
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX && count < kMaxHandled;
       ++signal_number)
    saved.signals[count++] = signal_number;
  saved.signal_count = count;
}

void install_handlers() {
  list_signals();
  for (size_t i = 0; i < saved.signal_count; ++i) {
    int signal_number = saved.signals[i];
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) != 0) continue;
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction ours {};
    ours.sa_handler = signal_number == SIGTSTP   ? on_stop_request
                      : signal_number == SIGCONT ? on_continue
                                                 : on_signal;
    ours.sa_flags = signal_number == SIGCONT ? SA_RESTART : 0;
    sigemptyset(&ours.sa_mask);
    for (size_t k = 0; k < saved.signal_count; ++k) sigaddset(&ours.sa_mask, saved.signals[k]);
    saved.old_actions[i] = old;
    saved.handled[i] = ::sigaction(signal_number, &ours, nullptr) == 0;
  }
  saved.held = 1;
}

void give_back_at_exit() {
  give_back();
  restore_handlers();
}

}  // namespace

bool TerminalModeGuard::enter(std::string_view parting) {
  if (held_ || saved.taken) return false;
  if (parting.size() > kMaxParting) return false;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  if (::tcgetattr(STDIN_FILENO, &saved.modes) != 0) return false;

  char* text = saved.give_back.data();
  for (std::string_view part : {kEndString, parting, kGiveBack}) {
    if (part.empty()) continue;  // an empty view may have no data at all
    std::memcpy(text, part.data(), part.size());
    text += part.size();
  }
  saved.give_back_length = static_cast<size_t>(text - saved.give_back.data());
  if (!saved.atexit_registered) saved.atexit_registered = std::atexit(give_back_at_exit) == 0;
  install_handlers();

  termios& raw = saved.raw;
  raw = saved.modes;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;

  // From here a signal gives the terminal back (harmless before it changed).
  saved.taken = 1;
  saved.retaken = 0;
  held_ = true;
  std::fflush(stdout);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0 ||
      !write_all(kTakeOver.data(), kTakeOver.size(), -1)) {
    leave();
    return false;
  }
  return true;
}

void TerminalModeGuard::leave() {
  if (!held_) return;
  held_ = false;
  give_back();
  restore_handlers();
}

bool TerminalModeGuard::retaken() {
  if (!held_ || !saved.retaken) return false;
  saved.retaken = 0;
  return true;
}

bool write_to_terminal(std::string_view bytes) { return write_all(bytes.data(), bytes.size(), -1); }

}  // namespace platform
