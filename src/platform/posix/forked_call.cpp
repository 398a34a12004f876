#include "platform/posix/forked_call.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/monotonic.h"

namespace platform {

// Only async-signal-safe calls in the child: the parent may have threads.
int detach_child(int keep_fd) {
  ::setsid();  // no part of the terminal's job: the shell need not wait for it
  int null = ::open("/dev/null", O_RDWR);
  if (keep_fd <= STDERR_FILENO) keep_fd = ::fcntl(keep_fd, F_DUPFD, STDERR_FILENO + 1);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (null >= 0 && null != fd) ::dup2(null, fd);
  // Whoever waits for the end of the parent's output must not wait for us.
  ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(keep_fd) - 1, 0);
  ::close_range(static_cast<unsigned>(keep_fd) + 1, ~0U, 0);
  return keep_fd;
}

namespace {

[[noreturn]] void answer_in_child(int answer_fd, void* out, size_t size,
                                  const std::function<void(void*)>& job) {
  answer_fd = detach_child(answer_fd);
  job(out);
  const char* data = static_cast<const char*>(out);
  while (size > 0) {
    ssize_t n = ::write(answer_fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    size -= static_cast<size_t>(n);
  }
  ::_exit(0);
}

void forget(PendingChild& pending) {
  if (pending.answer_fd >= 0) ::close(pending.answer_fd);
  if (pending.pid > 0) ::waitpid(pending.pid, nullptr, 0);
  pending = {};
}

}  // namespace

ForkedOutcome run_forked(void* out, size_t size, const std::function<void(void* out)>& job,
                         std::chrono::milliseconds limit, PendingChild& pending) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ForkedOutcome::failed;
  pid_t child = ::fork();
  if (child == 0) answer_in_child(fds[1], out, size, job);
  ::close(fds[1]);
  if (child < 0) {
    ::close(fds[0]);
    return ForkedOutcome::failed;
  }
  pending = {child, fds[0]};

  const uint64_t deadline_ns = monotonic_ns() + static_cast<uint64_t>(limit.count()) * 1'000'000;
  char* data = static_cast<char*>(out);
  size_t got = 0;
  while (got < size) {
    uint64_t now = monotonic_ns();
    if (now >= deadline_ns) return ForkedOutcome::late;
    pollfd answer{fds[0], POLLIN, 0};
    int ready = ::poll(&answer, 1, static_cast<int>((deadline_ns - now + 999'999) / 1'000'000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return ForkedOutcome::late;
    ssize_t n = ::read(fds[0], data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child ended without a whole answer
    got += static_cast<size_t>(n);
  }
  forget(pending);  // it has answered or died: it ends at once
  return got == size ? ForkedOutcome::answered : ForkedOutcome::failed;
}

bool pending_child_ended(PendingChild& pending) {
  if (pending.pid <= 0) return true;
  if (::waitpid(pending.pid, nullptr, WNOHANG) == 0) return false;
  pending.pid = -1;
  forget(pending);
  return true;
}

}  // namespace platform
