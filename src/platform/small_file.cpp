#include "platform/small_file.h"

namespace platform {

std::optional<std::string> read_small_file(const std::string& path, size_t limit,
                                           std::string& problem) {
  int fd = open_small_file(path, limit, problem);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    long n = read_small_file_part(fd, buffer, sizeof buffer, problem);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // A file growing while it is read is held to the same limit.
    if (text.size() > limit) {
      problem = "larger than " + std::to_string(limit) + " bytes";
      break;
    }
  }
  close_small_file(fd);
  if (!problem.empty()) return std::nullopt;
  return text;
}

}  // namespace platform
