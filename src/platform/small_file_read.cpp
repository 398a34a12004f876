// Reading a small file opened by open_small_file, the same on every system.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/small_file.h"

namespace platform {

std::optional<std::string> read_small_file(const std::string& path, size_t limit,
                                           std::string& problem) {
  int fd = open_small_file(path, limit, problem);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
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
  if (!problem.empty()) return std::nullopt;
  return text;
}

}  // namespace platform
