// The framebuffer as a PNG file: an indexed 4-bit image with the palette.
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace platform {

bool write_png(const Framebuffer& framebuffer, const std::string& path);
// Read a PNG written by write_png back into a framebuffer (tests).
bool read_png(const std::string& path, Framebuffer& framebuffer);

}  // namespace platform
