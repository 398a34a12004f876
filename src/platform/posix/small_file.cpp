/*
 * Opens a file only when it is a regular file within a size limit, then reads it whole. The result
 * is the text, or nothing with the reason left in problem.
 */
#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

int open_small_file(const std::string& path, size_t limit, std::string& problem) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > limit) {
    problem = "larger than " + std::to_string(limit) + " bytes";
  } else {
    // On success the descriptor is the caller's to close.
    return fd;
  }
  ::close(fd);
  return -1;
}

std::optional<std::string> read_small_file(const std::string& path, size_t limit,
                                           std::string& problem) {
  int fd = open_small_file(path, limit, problem);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read error records its reason, and the loop then ends just below, as it does at end of
    // file.
    if (n < 0) problem = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // A file growing while it is read is held to the same limit.
    if (text.size() > limit) {
      problem = "larger than " + std::to_string(limit) + " bytes";
      break;
    }
  }
  ::close(fd);
  // Any problem recorded, whether from the read or the limit, discards the text read so far.
  if (!problem.empty()) return std::nullopt;
  return text;
}

}  // namespace platform
