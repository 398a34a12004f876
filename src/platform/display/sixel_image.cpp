#include "platform/display/sixel_image.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {
namespace {

constexpr int kBand = 6;  // pixel rows a sixel holds
constexpr int kColours = 16;

void append_number(std::string& out, int value) { out += std::to_string(value); }

// `count` sixels of the same six bits.
void append_run(std::string& out, uint8_t bits, int count) {
  char sixel = static_cast<char>('?' + bits);
  if (count >= 4) {
    out += '!';
    append_number(out, count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

// One colour's sixels along a band. Each sixel must hold the bits of
// `own` and may hold any of `most` (pixels already in the colour, and those
// that colours painted later paint over again): a run goes on while its
// sixel fits, and a new run takes whichever of the two lasts longer. The
// sixels after the last one needed are left out.
void append_line(std::string& out, const uint8_t* own, const uint8_t* most, int width) {
  int end = width;
  while (end > 0 && own[end - 1] == 0) --end;
  auto fits = [&](uint8_t bits, int x) {
    return (bits & own[x]) == own[x] && (bits | most[x]) == most[x];
  };
  for (int x = 0; x < end;) {
    uint8_t best = own[x];
    int best_end = x;
    for (uint8_t bits : {most[x], own[x]}) {
      int run = x;
      while (run < end && fits(bits, run)) ++run;
      if (run > best_end) {
        best = bits;
        best_end = run;
      }
    }
    append_run(out, best, best_end - x);
    x = best_end;
  }
}

// Colour register `colour` as the palette's colour, in percent.
void append_register(std::string& out, int colour) {
  out += '#';
  append_number(out, colour);
  out += ";2";
  for (int shift : {16, 8, 0}) {
    out += ';';
    append_number(out,
                  static_cast<int>(
                      ((kPalette[static_cast<size_t>(colour)] >> shift & 0xFF) * 100 + 127) / 255));
  }
}

// The sixels of one band, worked out per colour.
struct Band {
  explicit Band(size_t width) : must(width * kColours), may(width * kColours), later(width) {}
  // Per colour: the sixels it must paint (the pixels that changed) and those
  // it may paint as well (its unchanged pixels, and every pixel a colour
  // painted after it must paint).
  std::vector<uint8_t> must, may;
  std::vector<uint8_t> later;
  std::array<bool, kColours> painted{};
};

// Append the passes of the band of `rows` rows at `pixels`, painting what
// differs from `shown` (everything where it is nullptr); mark the colours
// painted.
void append_band(const uint8_t* pixels, const uint8_t* shown, int width, int rows, int stride,
                 Band& band, std::string& out) {
  const size_t w = static_cast<size_t>(width);
  std::array<int, kColours> count{};
  std::fill(band.must.begin(), band.must.end(), uint8_t{0});
  std::fill(band.may.begin(), band.may.end(), uint8_t{0});
  band.painted = {};
  for (int r = 0; r < rows; ++r) {
    const size_t line = static_cast<size_t>(r) * static_cast<size_t>(stride);
    const auto bit = static_cast<uint8_t>(1 << r);
    for (size_t x = 0; x < w; ++x) {
      const size_t colour = pixels[line + x] & 15;
      band.may[colour * w + x] |= bit;
      if (shown && shown[line + x] == pixels[line + x]) continue;
      ++count[colour];
      band.must[colour * w + x] |= bit;
    }
  }
  // The colours with something to paint, the commonest first: where it
  // covers much of the band, the rarer ones paint over it.
  std::array<int, kColours> order{};
  int present = 0;
  for (int colour = 0; colour < kColours; ++colour)
    if (count[static_cast<size_t>(colour)] > 0) order[static_cast<size_t>(present++)] = colour;
  std::stable_sort(order.begin(), order.begin() + present, [&](int a, int b) {
    return count[static_cast<size_t>(a)] > count[static_cast<size_t>(b)];
  });
  std::fill(band.later.begin(), band.later.end(), uint8_t{0});
  for (int k = present - 1; k >= 0; --k) {
    const size_t colour = static_cast<size_t>(order[static_cast<size_t>(k)]);
    const uint8_t* own = band.must.data() + colour * w;
    uint8_t* allowed = band.may.data() + colour * w;
    for (size_t x = 0; x < w; ++x) {
      allowed[x] |= band.later[x];
      band.later[x] |= own[x];
    }
  }
  for (int k = 0; k < present; ++k) {
    const size_t colour = static_cast<size_t>(order[static_cast<size_t>(k)]);
    if (k > 0) out += '$';
    out += '#';
    append_number(out, static_cast<int>(colour));
    append_line(out, band.must.data() + colour * w, band.may.data() + colour * w, width);
    band.painted[colour] = true;
  }
}

}  // namespace

void append_sixels(const uint8_t* pixels, const uint8_t* shown, int width, int height, int stride,
                   std::string& out) {
  if (width <= 0 || height <= 0) return;
  const size_t w = static_cast<size_t>(width);
  // Each band painted whole and, given what is shown, only where it
  // changed: the shorter goes.
  Band whole(w), changes(w);
  std::string bands, painted_whole, painted_changes;
  std::array<bool, kColours> used{};
  for (int top = 0; top < height; top += kBand) {
    const int rows = std::min(kBand, height - top);
    const size_t first = static_cast<size_t>(top) * static_cast<size_t>(stride);
    if (top > 0) bands += '-';
    painted_whole.clear();
    append_band(pixels + first, nullptr, width, rows, stride, whole, painted_whole);
    const Band* chosen = &whole;
    const std::string* text = &painted_whole;
    if (shown) {
      painted_changes.clear();
      append_band(pixels + first, shown + first, width, rows, stride, changes, painted_changes);
      if (painted_changes.size() < painted_whole.size()) {
        chosen = &changes;
        text = &painted_changes;
      }
    }
    bands += *text;
    for (int colour = 0; colour < kColours; ++colour)
      used[static_cast<size_t>(colour)] =
          used[static_cast<size_t>(colour)] || chosen->painted[static_cast<size_t>(colour)];
  }
  // Square pixels (aspect 9), unpainted pixels left as they are; the raster
  // attributes give the aspect 1:1 and the size.
  out += "\033P9;1q\"1;1;";
  append_number(out, width);
  out += ';';
  append_number(out, height);
  for (int colour = 0; colour < kColours; ++colour)
    if (used[static_cast<size_t>(colour)]) append_register(out, colour);
  out += bands;
  out += "\033\\";
}

}  // namespace platform
