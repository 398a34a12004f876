/*
 * Reads a small file whole on Windows. open_small_file opens it read-only and binary, not
 * inherited by child processes, and rejects anything that is not a regular file or is larger than
 * limit. read_small_file then reads it in 4096-byte pieces and holds the text to the same limit.
 * Each failure puts its reason in problem and gives -1 or nothing.
 */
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

std::optional<std::string> read_small_file(const std::string& path, size_t limit,
                                           std::string& problem) {
  int fd = open_small_file(path, limit, problem);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    int n = ::_read(fd, buffer, sizeof buffer);
    if (n < 0) problem = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // A file growing while it is read is held to the same limit.
    if (text.size() > limit) {
      problem = "larger than " + std::to_string(limit) + " bytes";
      break;
    }
  }
  ::_close(fd);
  // problem must come in empty, since any text in it here, even after a full read, discards the
  // result.
  if (!problem.empty()) return std::nullopt;
  return text;
}

}  // namespace platform
