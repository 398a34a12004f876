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

// One colour's sixels along a band, the trailing empty ones left out.
void append_line(std::string& out, const uint8_t* bits, int width) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int run = x + 1;
    while (run < end && bits[run] == bits[x]) ++run;
    append_run(out, bits[x], run - x);
    x = run;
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

  // Per colour of the band: its own sixels, then those of it and every
  // colour painted after it (which paints over the rest again).
  std::vector<uint8_t> own(w * kColours), under(w);
  std::string exact, covered;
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
    // The most common colour first, the rarest last.
    std::array<int, kColours> order{};
    int present = 0;
    for (int colour = 0; colour < kColours; ++colour)
      if (count[static_cast<size_t>(colour)] > 0) order[static_cast<size_t>(present++)] = colour;
    std::stable_sort(order.begin(), order.begin() + present, [&](int a, int b) {
      return count[static_cast<size_t>(a)] > count[static_cast<size_t>(b)];
    });
    if (top > 0) out += '-';
    // The first colour covers the whole band; each later one is sent as its
    // own pixels or, where that is shorter, with the pixels of the colours
    // after it, which paint over them again.
    out += '#';
    append_number(out, order[0]);
    append_run(out, static_cast<uint8_t>((1 << rows) - 1), width);
    std::fill(under.begin(), under.end(), uint8_t{0});
    std::vector<std::string> passes(static_cast<size_t>(present));
    for (int k = present - 1; k >= 1; --k) {
      const uint8_t* mine = own.data() + static_cast<size_t>(order[static_cast<size_t>(k)]) * w;
      for (size_t x = 0; x < w; ++x) under[x] |= mine[x];
      exact.clear();
      covered.clear();
      append_line(exact, mine, width);
      append_line(covered, under.data(), width);
      passes[static_cast<size_t>(k)] = covered.size() < exact.size() ? covered : exact;
    }
    for (int k = 1; k < present; ++k) {
      out += "$#";
      append_number(out, order[static_cast<size_t>(k)]);
      out += passes[static_cast<size_t>(k)];
    }
  }
  out += "\033\\";
}

}  // namespace platform
