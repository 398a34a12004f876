#include "platform/host_files.h"

#include <cstdio>

namespace platform {

std::optional<std::string> read_host_file(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return std::nullopt;
  std::string contents;
  char buffer[4096];
  // A read error (a directory, a failing disk) ends the file like its end;
  // an endless one (a device) is cut off far beyond any settings file.
  constexpr size_t kLimit = size_t{16} << 20;
  while (contents.size() < kLimit) {
    size_t got = std::fread(buffer, 1, sizeof buffer, file);
    contents.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  std::fclose(file);
  return contents;
}

}  // namespace platform
