/*
 * Scales the framebuffer's colour numbers to one byte per pixel by nearest neighbour.
 */
#include "platform/display/scaled_picture.h"

#include <cstring>

namespace platform {

void scale_picture(const Framebuffer& framebuffer, int width, int height,
                   std::vector<uint8_t>& out) {
  const int from_width = framebuffer.width, from_height = framebuffer.height;
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // The source column of each column, worked out once.
  std::vector<int> column(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    column[static_cast<size_t>(x)] =
        static_cast<int>((2 * int64_t{x} + 1) * from_width / (2 * int64_t{width}));
  int last_source = -1;
  for (int y = 0; y < height; ++y) {
    uint8_t* line = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    int source = static_cast<int>((2 * int64_t{y} + 1) * from_height / (2 * int64_t{height}));
    // source never falls as y grows, so an equal one means the row just written.
    if (source == last_source) {
      // Enlarged: the row above came from the same source row.
      std::memcpy(line, line - width, static_cast<size_t>(width));
      continue;
    }
    last_source = source;
    const uint8_t* from = framebuffer.pixels.data() + static_cast<size_t>(source) * from_width;
    // Low four bits: colour numbers 0 to 15.
    for (int x = 0; x < width; ++x) line[x] = from[column[static_cast<size_t>(x)]] & 0x0F;
  }
}

}  // namespace platform
