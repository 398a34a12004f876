// The template home has no files: every one is missing.
#include "platform/small_file.h"

namespace platform {

int open_small_file(const std::string& path, size_t limit, std::string& problem) {
  (void)path;
  (void)limit;
  problem = "no files on this system";
  return -1;
}

long read_small_file_part(int fd, char* buffer, size_t size, std::string& problem) {
  (void)fd;
  (void)buffer;
  (void)size;
  (void)problem;
  return 0;
}

void close_small_file(int fd) { (void)fd; }

}  // namespace platform
