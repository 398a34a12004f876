/*
 * Builds fills from 8x8 one-bit patterns, taken either from a numbered style or from eight bytes
 * the caller gives, and writes them to a surface. Row y of the surface takes pattern row y & 7,
 * and the bit for each pixel is picked by its column & 7, so neighbouring spans line up. A memory
 * surface is written a 64-bit word at a time, while a surface with a writer gets the raw row bits.
 * fill_rect clips first, then picks one block memset, the writer's block call, or fill_span row by
 * row.
 */
#include "drawing/fill.h"

#include <algorithm>
#include <array>
#include <bit>

namespace gfx {
namespace {

// The numbered styles, rows from the top, most significant bit leftmost.
constexpr uint8_t kPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 empty: background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 thin slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // 4 thick slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // 5 thick backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // 6 thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
};

// The word path of write_pattern needs byte i of a stored word to land at out[i].
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Byte i of a mask is 0xFF when bit 0x80 >> i of the row is set, so the leftmost pixel is the
// lowest byte. For example, 0x81 gives 0xFF000000000000FF.
constexpr std::array<uint64_t, 256> make_row_masks() {
  std::array<uint64_t, 256> masks{};
  for (uint32_t bits = 0; bits < 256; ++bits)
    for (uint32_t i = 0; i < 8; ++i)
      if (bits & (0x80u >> i)) masks[bits] |= uint64_t{0xFF} << (8 * i);
  return masks;
}

// In each of these cases fill_span writes one value to every pixel: the colour where a bit is set
// and 0 where it is clear, so a fill in colour 0 is all zero.
void note_uniform(Fill& fill) {
  bool all_set = true, all_clear = true;
  for (int r = 0; r < 8; ++r) {
    all_set = all_set && fill.bits[r] == 0xFF;
    all_clear = all_clear && fill.bits[r] == 0x00;
  }
  fill.uniform = all_set || all_clear || fill.colour == 0;
}

// Write a pattern row from x0 for n pixels, a word at a time.
void write_pattern(uint8_t* out, uint64_t word, int32_t x0, int32_t n) {
  // The phase is the pattern column of the first pixel, anchored to surface columns rather than to
  // the span. For example, x0 = 13 gives phase 5, so the first pixel takes bit 0x80 >> 5.
  int32_t phase = x0 & 7;
  if constexpr (kLittleEndian) {
    // Rotating brings byte phase to byte 0. The pattern repeats every 8 pixels, so the same word
    // fits every whole block of 8, and the tail reuses its bytes.
    uint64_t shifted = std::rotr(word, 8 * phase);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) __builtin_memcpy(out + i, &shifted, 8);
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(shifted >> (8 * (i & 7)));
  } else {
    // Byte k of the word is still pixel k, as make_row_masks builds it, so each pixel is picked
    // byte by byte.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(word >> (8 * ((phase + i) & 7)));
  }
}

}  // namespace

constexpr std::array<uint64_t, 256> kRowMasks = make_row_masks();

// The style must lie in 0..11, the range of kPatterns.
const uint8_t* numbered_pattern(int16_t style) { return kPatterns[style]; }

Fill make_fill(int16_t style, uint8_t colour) {
  Fill fill;
  fill.style = style;
  fill.colour = colour;
  // The fill keeps its own copy of the eight rows.
  std::copy_n(kPatterns[style], 8, fill.bits);
  note_uniform(fill);
  return fill;
}

// bits must point to eight readable bytes, one per pattern row, top row first.
Fill make_user_fill(const uint8_t* bits, uint8_t colour) {
  Fill fill;
  fill.style = kUserFill;
  fill.colour = colour;
  std::copy_n(bits, 8, fill.bits);
  note_uniform(fill);
  return fill;
}

uint32_t fill_span(const Surface& surface, const Fill& fill, int32_t y, int32_t x0, int32_t x1) {
  if (y < 0 || y >= surface.height) return 0;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, surface.width - 1);
  if (x0 > x1) return 0;
  int32_t n = x1 - x0 + 1;
  uint8_t bits = fill.bits[y & 7];
  if (surface.through_writer()) {
    // The pattern's bits are anchored to the screen as the writer's are.
    surface.writer->write_run(y, x0, x1, fill.colour, bits, true);
    return static_cast<uint32_t>(n);
  }
  uint8_t* out = surface.row(y) + x0;
  // A single value covers the row in these cases. Otherwise the mask keeps the colour in the bytes
  // whose bit is set and 0 elsewhere: bits 0x80 with colour 5 gives 5 at byte 0 and 0 at the other
  // seven.
  if (bits == 0xFF || bits == 0x00 || fill.colour == 0)
    __builtin_memset(out, bits == 0 ? 0 : fill.colour, static_cast<unsigned>(n));
  else
    write_pattern(out, row_mask(bits) & (0x0101010101010101u * fill.colour), x0, n);
  return static_cast<uint32_t>(n);
}

uint32_t fill_rect(const Surface& surface, const Fill& fill, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, surface.width - 1);
  y1 = std::min(y1, surface.height - 1);
  if (x0 > x1 || y0 > y1) return 0;
  uint32_t rows = static_cast<uint32_t>(y1 - y0 + 1);
  uint32_t cols = static_cast<uint32_t>(x1 - x0 + 1);
  // Whole rows of one colour lie back to back: one block write.
  if (fill.uniform && !surface.through_writer() && x0 == 0 && x1 == surface.width - 1 &&
      surface.stride == surface.width) {
    __builtin_memset(surface.row(y0), uniform_colour(fill), rows * cols);
    return rows * cols;
  }
  // write_block may be null, in which case the rows go one by one through fill_span.
  if (surface.through_writer() && surface.writer->write_block) {
    surface.writer->write_block(y0, y1, x0, x1, fill.colour, fill.bits);
    return rows * cols;
  }
  uint32_t written = 0;
  // The sum counts only the pixels that each clipped fill_span reports.
  for (int32_t y = y0; y <= y1; ++y) written += fill_span(surface, fill, y, x0, x1);
  return written;
}

}  // namespace gfx
