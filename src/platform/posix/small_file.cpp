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
    return fd;
  }
  ::close(fd);
  return -1;
}

long read_small_file_part(int fd, char* buffer, size_t size, std::string& problem) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = std::strerror(errno);
    return static_cast<long>(n);
  }
}

void close_small_file(int fd) { ::close(fd); }

}  // namespace platform
