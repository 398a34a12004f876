// The picture as a sixel image: the colour registers of the colours it uses
// set once, then each band of six rows painted first all in its most common
// colour and then in each other colour it holds, with runs of one sixel
// counted (`!count`). A 16-colour picture with large even areas stays small.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// `height` rows of `width` colour numbers (0..15), each row `stride` after
// the one before, appended to `out` as one sixel image (DCS ... ST) of
// square pixels, drawn from the cursor. Every pixel is painted, so the
// image covers what was below it.
void append_sixels(const uint8_t* pixels, int width, int height, int stride, std::string& out);

}  // namespace platform
