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

// One colour's sixels along a band. Each sixel must hold the colour's own
// bits (`own`) and may hold any of `most` (those and the bits that colours
// painted later paint over again): a run goes on while its sixel fits, and
// a new run takes whichever of the two lasts longer. The trailing empty
// sixels are left out.
void append_line(std::string& out, const uint8_t* own, const uint8_t* most, int width) {
  int end = width;
  while (end > 0 && own[end - 1] == 0) --end;
  auto fits = [&](uint8_t bits, int x) {
    return (bits & own[x]) == own[x] && (bits | most[x]) == most[x];
  };
  for (int x = 0; x < end;) {
    uint8_t best = own[x];
    int best_end = x;
    for (uint8_t bits : {own[x], most[x]}) {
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

}  // namespace

void append_sixels(const uint8_t* pixels, int width, int height, int stride, std::string& out) {
  if (width <= 0 || height <= 0) return;
  const size_t w = static_cast<size_t>(width);
  std::array<bool, kColours> used{};
  for (int y = 0; y < height; ++y)
    for (size_t x = 0; x < w; ++x) used[pixels[static_cast<size_t>(y) * stride + x] & 15] = true;
  // Square pixels (aspect 9), unpainted pixels left as they are; the raster
  // attributes give the aspect 1:1 and the size.
  out += "\033P9;1q\"1;1;";
  append_number(out, width);
  out += ';';
  append_number(out, height);
  for (int colour = 0; colour < kColours; ++colour)
    if (used[static_cast<size_t>(colour)]) append_register(out, colour);

  // Per colour of the band its own sixels; per place in the order of
  // painting, those of that colour and of every colour painted after it.
  std::vector<uint8_t> own(w * kColours), most(w * kColours);
  for (int top = 0; top < height; top += kBand) {
    const int rows = std::min(kBand, height - top);
    std::array<int, kColours> count{};
    std::fill(own.begin(), own.end(), uint8_t{0});
    for (int r = 0; r < rows; ++r) {
      const uint8_t* line = pixels + static_cast<size_t>(top + r) * static_cast<size_t>(stride);
      for (size_t x = 0; x < w; ++x) {
        int colour = line[x] & 15;
        ++count[static_cast<size_t>(colour)];
        own[static_cast<size_t>(colour) * w + x] |= static_cast<uint8_t>(1 << r);
      }
    }
    // The commonest colour first, the rarest last.
    std::array<int, kColours> order{};
    int present = 0;
    for (int colour = 0; colour < kColours; ++colour)
      if (count[static_cast<size_t>(colour)] > 0) order[static_cast<size_t>(present++)] = colour;
    std::stable_sort(order.begin(), order.begin() + present, [&](int a, int b) {
      return count[static_cast<size_t>(a)] > count[static_cast<size_t>(b)];
    });
    auto own_of = [&](int k) {
      return own.data() + static_cast<size_t>(order[static_cast<size_t>(k)]) * w;
    };
    auto most_of = [&](int k) { return most.data() + static_cast<size_t>(k) * w; };
    std::copy_n(own_of(present - 1), w, most_of(present - 1));
    for (int k = present - 2; k >= 1; --k)
      for (size_t x = 0; x < w; ++x) most_of(k)[x] = own_of(k)[x] | most_of(k + 1)[x];
    // The first colour covers the whole band, the others paint over it.
    if (top > 0) out += '-';
    out += '#';
    append_number(out, order[0]);
    append_run(out, static_cast<uint8_t>((1 << rows) - 1), width);
    for (int k = 1; k < present; ++k) {
      out += "$#";
      append_number(out, order[static_cast<size_t>(k)]);
      append_line(out, own_of(k), most_of(k), width);
    }
  }
  out += "\033\\";
}

}  // namespace platform
