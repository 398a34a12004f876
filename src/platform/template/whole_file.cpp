// The template home has no files to write: only standard output ("-") takes
// the bytes.
#include "platform/whole_file.h"

#include <cstdio>

namespace platform {

bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      std::string& why) {
  if (path == "-" && write(stdout) && std::fflush(stdout) == 0) return true;
  why = path == "-" ? "standard output cannot be written" : "no files on this system";
  return false;
}

std::string directory_of_file(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string why_file_cannot_be_made(const std::string& path) {
  return path == "-" ? "" : "no files on this system";
}

}  // namespace platform
