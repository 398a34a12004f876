#include "platform/host_files.h"

#include "platform/small_file.h"

namespace platform {

std::optional<std::string> read_host_file(const char* path) {
  // Only a small regular file counts as found: a FIFO at the name would
  // block the start for ever, a link to /dev/zero read for ever. A directory
  // or a device is as no file.
  std::string problem;
  return read_small_file(path, kSmallFileLimit, problem);
}

}  // namespace platform
