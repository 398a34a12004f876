#include "platform/host_files.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/small_file.h"

namespace platform {

std::optional<std::string> read_host_file(const char* path) {
  // Only a small regular file counts as found: a FIFO at the name would
  // block the start for ever, a link to /dev/zero read for ever. A directory
  // or a device is as no file.
  std::string problem;
  std::optional<std::string> text = read_small_file(path, kSmallFileLimit, problem);
  // A regular file that is there but cannot be read (no permission, too
  // large, a read error) is the user's file gone wrong: said, not hidden.
  // It is read before anything is drawn.
  struct stat info {};
  if (!text && ::stat(path, &info) == 0 && S_ISREG(info.st_mode))
    std::fprintf(stderr, "kiv: cannot read %s: %s; going on without it\n", path, problem.c_str());
  return text;
}

}  // namespace platform
