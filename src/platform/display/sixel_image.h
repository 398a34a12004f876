// The picture as a sixel image: the colour registers of the colours it
// paints set once, then each band of six rows painted in each colour it
// holds, the commonest first, with runs of one sixel counted (`!count`); a
// run may take in pixels already in its colour and pixels of the rarer
// colours, painted over again after it, where that makes it longer. Given
// the picture as the terminal shows it, only the pixels that differ are
// painted. A 16-colour picture with large even areas stays small, and a
// change as small as the change.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// `height` rows of `width` colour numbers (0..15), each row `stride` after
// the one before, appended to `out` as one sixel image (DCS ... ST) of
// square pixels, drawn from the cursor. `shown` (laid out alike, or
// nullptr for nothing) is what the terminal shows there: the pixels that
// equal it are left as they are, every other pixel is painted; only for a
// terminal that keeps the pixels an image leaves unpainted.
void append_sixels(const uint8_t* pixels, const uint8_t* shown, int width, int height, int stride,
                   std::string& out);

}  // namespace platform
