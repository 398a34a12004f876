// The picture at the size in pixels a terminal shows it: each pixel takes
// the colour number of the picture's pixel under its middle, so the image
// keeps the 16 colours and an image protocol need not scale it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

// `width` by `height` colour numbers, row by row, into `out`.
void scale_picture(const Framebuffer& framebuffer, int width, int height,
                   std::vector<uint8_t>& out);

}  // namespace platform
