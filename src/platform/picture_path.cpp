// The snapshot into a file or standard output, through whichever stream
// writer this home has (picture_file.cpp with libpng, or zlib alone).
#include <cstdio>

#include "platform/picture_file.h"
#include "platform/whole_file.h"

namespace platform {

bool write_png(const Framebuffer& framebuffer, const std::string& path, std::string& why) {
  return write_whole_file(
      path, [&framebuffer](std::FILE* file) { return write_png(framebuffer, file); }, why);
}

bool write_png(const Framebuffer& framebuffer, const std::string& path) {
  std::string why;
  return write_png(framebuffer, path, why);
}

}  // namespace platform
