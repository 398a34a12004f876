// The terminal is given back as it was found, however the program ends:
// a child process takes over a pseudo-terminal and then leaves, exits or is
// killed by a signal, also while blocked writing to a terminal that reads
// nothing, or is stopped and continued; the parent reads what it wrote and
// the modes after.
#include "platform/display/terminal_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support.h"

namespace {

using platform::TerminalModeGuard;

constexpr const char* kTakeOver = "\033[?1049h";
constexpr const char* kGiveBack = "\033[?1049l";

// How the child ends after taking the terminal over.
enum class Ending { leave, exit, raise, abort, stalled, stop };

// Child exit codes for what it saw wrong itself.
constexpr int kNotTaken = 90;
constexpr int kNotRaw = 91;
constexpr int kNotGivenBack = 92;
constexpr int kNotRetaken = 93;

[[noreturn]] void child(Ending ending, int signal_number) {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  TerminalModeGuard guard;
  if (!guard.enter("PARTING")) _exit(kNotTaken);
  termios raw{};
  tcgetattr(STDIN_FILENO, &raw);
  if ((raw.c_lflag & (ECHO | ICANON | ISIG)) || (raw.c_iflag & ICRNL)) _exit(kNotRaw);
  switch (ending) {
    case Ending::leave: {
      guard.leave();
      termios after{};
      tcgetattr(STDIN_FILENO, &after);
      bool same = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
                  after.c_oflag == before.c_oflag && after.c_cflag == before.c_cflag &&
                  std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc) == 0;
      _exit(same ? 0 : kNotGivenBack);
    }
    case Ending::exit:
      std::exit(3);
    case Ending::raise:
      std::raise(signal_number);
      break;
    case Ending::stop: {
      // Given back and stopped here; the parent continues us.
      std::raise(SIGTSTP);
      termios again{};
      tcgetattr(STDIN_FILENO, &again);
      if ((again.c_lflag & (ECHO | ICANON)) || !guard.retaken()) _exit(kNotRetaken);
      guard.leave();
      _exit(0);
    }
    case Ending::abort:
      std::abort();
    case Ending::stalled: {
      // Far more than the terminal holds while nobody reads it: the write
      // blocks until the parent's SIGTERM.
      std::string picture(1 << 22, 'x');
      platform::write_to_terminal(picture);
      break;
    }
  }
  _exit(kNotGivenBack);  // the signal should have ended the child
}

struct Outcome {
  int status = 0;
  std::string output;
  termios after{};
  termios while_stopped{};  // Ending::stop
};

Outcome run_in_pty(Ending ending, int signal_number = 0) {
  Outcome outcome;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) child(ending, signal_number);
  EXPECT_GT(pid, 0);
  if (pid <= 0) return outcome;
  char buffer[512];
  if (ending == Ending::stalled) {
    // Read nothing, like a terminal behind a stalled link, then kill.
    usleep(300'000);
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && waitpid(pid, &outcome.status, WNOHANG) == 0; ++i) usleep(10'000);
    if (waitpid(pid, &outcome.status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &outcome.status, 0);
      ADD_FAILURE() << "SIGTERM did not end a program writing to a stalled terminal";
    }
    tcgetattr(master, &outcome.after);
    close(master);
    return outcome;
  }
  if (ending == Ending::stop) {
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    EXPECT_TRUE(WIFSTOPPED(status)) << "status " << status;
    tcgetattr(master, &outcome.while_stopped);
    kill(pid, SIGCONT);
  }
  for (;;) {
    pollfd in{master, POLLIN, 0};
    if (poll(&in, 1, 5000) <= 0) break;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child's side is closed
    outcome.output.append(buffer, static_cast<size_t>(n));
  }
  outcome.status = test_support::wait_or_kill(pid, std::chrono::seconds(10));
  tcgetattr(master, &outcome.after);
  close(master);
  return outcome;
}

void expect_given_back(const Outcome& outcome) {
  size_t taken = outcome.output.find(kTakeOver);
  size_t parting = outcome.output.find("PARTING");
  size_t given = outcome.output.find(kGiveBack);
  ASSERT_NE(taken, std::string::npos);
  ASSERT_NE(parting, std::string::npos);
  ASSERT_NE(given, std::string::npos);
  EXPECT_LT(taken, parting);
  EXPECT_LT(parting, given);
  EXPECT_NE(outcome.output.find("\033[?25h", parting), std::string::npos) << "cursor shown";
  EXPECT_NE(outcome.output.find("\033[?1000l", parting), std::string::npos) << "mouse off";
  EXPECT_LT(outcome.output.find("\033[22;0t"), taken) << "title saved";
  EXPECT_NE(outcome.output.find("\033[23;0t", parting), std::string::npos) << "title given back";
  // forkpty's terminal starts in cooked mode with echo.
  EXPECT_TRUE(outcome.after.c_lflag & ECHO);
  EXPECT_TRUE(outcome.after.c_lflag & ICANON);
  EXPECT_TRUE(outcome.after.c_lflag & ISIG);
  EXPECT_TRUE(outcome.after.c_iflag & ICRNL);
}

TEST(TerminalMode, LeaveGivesBackTheModesFound) {
  Outcome outcome = run_in_pty(Ending::leave);
  ASSERT_TRUE(WIFEXITED(outcome.status));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
  expect_given_back(outcome);
}

TEST(TerminalMode, ExitGivesTheTerminalBack) {
  Outcome outcome = run_in_pty(Ending::exit);
  ASSERT_TRUE(WIFEXITED(outcome.status));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 3);
  expect_given_back(outcome);
}

TEST(TerminalMode, SignalsGiveTheTerminalBackThenEndAsUsual) {
  // Every signal whose default action ends the program.
  for (int signal_number :
       {SIGTERM,   SIGHUP,  SIGINT,   SIGQUIT,      SIGUSR1,      SIGUSR2, SIGALRM, SIGPIPE,
        SIGVTALRM, SIGPROF, SIGXCPU,  SIGXFSZ,      SIGPOLL,      SIGSYS,  SIGTRAP, SIGABRT,
        SIGSTKFLT, SIGPWR,  SIGRTMIN, SIGRTMIN + 1, SIGRTMAX - 1, SIGRTMAX}) {
    Outcome outcome = signal_number == SIGABRT ? run_in_pty(Ending::abort)
                                               : run_in_pty(Ending::raise, signal_number);
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << signal_number << " status " << outcome.status;
    EXPECT_EQ(WTERMSIG(outcome.status), signal_number);
    expect_given_back(outcome);
  }
}

TEST(TerminalMode, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  Outcome outcome = run_in_pty(Ending::stop);
  ASSERT_TRUE(WIFEXITED(outcome.status)) << "status " << outcome.status;
  EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
  EXPECT_TRUE(outcome.while_stopped.c_lflag & ICANON) << "raw while stopped";
  EXPECT_TRUE(outcome.while_stopped.c_lflag & ECHO) << "no echo while stopped";
  // Taken, given back, taken again, given back at the end.
  size_t first = outcome.output.find(kTakeOver);
  size_t stopped = outcome.output.find(kGiveBack, first);
  size_t again = outcome.output.find(kTakeOver, stopped);
  ASSERT_NE(again, std::string::npos) << "not taken again on continuing";
  EXPECT_NE(outcome.output.find(kGiveBack, again), std::string::npos);
  expect_given_back(outcome);
}

TEST(TerminalMode, SignalEndsTheProgramEvenWhenTheTerminalReadsNothing) {
  Outcome outcome = run_in_pty(Ending::stalled);
  ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
  EXPECT_EQ(WTERMSIG(outcome.status), SIGTERM);
  EXPECT_TRUE(outcome.after.c_lflag & ECHO);
  EXPECT_TRUE(outcome.after.c_lflag & ICANON);
}

TEST(TerminalMode, NoTerminalNoTakeOver) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    TerminalModeGuard guard;
    _exit(guard.enter() ? 1 : 0);
  }
  ASSERT_GT(pid, 0);
  int status = test_support::wait_or_kill(pid, std::chrono::seconds(10));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
