#include "platform/small_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/wide_text.h"

namespace platform {

int open_small_file(const std::string& path, size_t limit, std::string& problem) {
  int fd = ::_wopen(wide_text(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    problem = std::strerror(errno);
    return -1;
  }
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    problem = "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > limit) {
    problem = "larger than " + std::to_string(limit) + " bytes";
  } else {
    return fd;
  }
  ::_close(fd);
  return -1;
}

long read_small_file_part(int fd, char* buffer, size_t size, std::string& problem) {
  int n = ::_read(fd, buffer, static_cast<unsigned>(size));
  if (n < 0) problem = std::strerror(errno);
  return n;
}

void close_small_file(int fd) { ::_close(fd); }

}  // namespace platform
