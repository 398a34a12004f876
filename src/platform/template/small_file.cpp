// The template home has no files: every one is missing.
#include "platform/small_file.h"

namespace platform {

int open_small_file(const std::string& path, size_t limit, std::string& problem) {
  (void)path;
  (void)limit;
  problem = "no files on this system";
  return -1;
}

std::optional<std::string> read_small_file(const std::string& path, size_t limit,
                                           std::string& problem) {
  return open_small_file(path, limit, problem) < 0 ? std::nullopt : std::optional<std::string>{};
}

}  // namespace platform
