// The framebuffer as a PNG file: an indexed 4-bit image with the palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/framebuffer.h"

namespace platform {

// Into an open stream (not flushed); false when libpng or the stream failed.
bool write_png(const Framebuffer& framebuffer, std::FILE* file);
// Into a file, whole or not at all (whole_file.h): "-" is standard output.
bool write_png(const Framebuffer& framebuffer, const std::string& path, std::string& why);
bool write_png(const Framebuffer& framebuffer, const std::string& path);
// `height` rows of `width` colour numbers, each row `stride` after the one
// before, appended to `out` as the same kind of PNG; false when libpng
// failed. Given `shown` (laid out alike), the pixels that equal it are
// clear (a PNG of 8 bits a pixel with a 17th, clear colour).
bool encode_png(const uint8_t* pixels, const uint8_t* shown, int width, int height, int stride,
                std::string& out);
// Read a PNG written by write_png back into a framebuffer (tests).
bool read_png(const std::string& path, Framebuffer& framebuffer);

}  // namespace platform
