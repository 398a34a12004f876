/*
 * QuietStderr points descriptor 2 at /dev/null while it lives and keeps a copy of the real one,
 * which program_stderr hands out meanwhile.
 */
#include "platform/display/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {
std::atomic<int> real_stderr{-1};
}  // namespace

int program_stderr() {
  int fd = real_stderr.load();
  return fd >= 0 ? fd : STDERR_FILENO;
}

QuietStderr::QuietStderr() {
  // Flushed first so text already buffered reaches the real standard error.
  std::fflush(stderr);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (saved_ >= 0) {
    real_stderr.store(saved_);
    ::dup2(null, STDERR_FILENO);
  }
  ::close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  real_stderr.store(-1);
  ::close(saved_);
}

}  // namespace platform
