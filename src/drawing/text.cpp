#include "drawing/text.h"

#include <algorithm>
#include <bit>

#include "drawing/arith.h"
#include "drawing/fill.h"
#include "drawing/fonts.h"
#include "drawing/lines.h"

namespace gfx {
namespace {

// A cell's row merged as one 64-bit word: where words are little-endian
// and 64 bits wide (a 16- or 32-bit processor would take it in pieces).
constexpr bool kWordMerge =
    std::endian::native == std::endian::little && sizeof(uintptr_t) >= sizeof(uint64_t);

// ---- scales -----------------------------------------------------------------

int32_t bitmap_size(const TextStyle& style) { return style.size < 1 ? 1 : style.size; }

const StrokeFont* stroke_font(const TextStyle& style) {
  if (style.font == kTriplexFont) return &kTriplexStrokes;
  if (style.font == kSmallFont) return &kSmallStrokes;
  return nullptr;
}

// Pixels per font unit as num / den on each axis: the user scale at size 0,
// n / 4 of the font's own scale at size n (size 4 is 1:1). The units scaled
// are differences of two signed bytes, below 256 either way, so while every
// num and den lies below 2^15 (always, at the program's sizes) the products
// and their rounding fit 32 bits.
struct Scale {
  int32_t num_x, den_x, num_y, den_y;
  bool narrow;
  [[gnu::always_inline]] int32_t x(int32_t units) const { return scaled(units, num_x, den_x); }
  [[gnu::always_inline]] int32_t y(int32_t units) const { return scaled(units, num_y, den_y); }
  // Each character's advance goes through here: the narrow case stays
  // inline, a few instructions.
  [[gnu::always_inline]] int32_t scaled(int32_t units, int32_t num, int32_t den) const {
    if (narrow) return round_div32(units * num, den);
    return scaled_wide(units, num, den);
  }
  [[gnu::noinline]] static int32_t scaled_wide(int32_t units, int32_t num, int32_t den) {
    return static_cast<int32_t>(round_div(int64_t{units} * num, den));
  }
};

// Each num and den the product of two 16-bit numbers: 32 bits hold it.
Scale make_scale(int32_t num_x, int32_t den_x, int32_t num_y, int32_t den_y) {
  auto small = [](int32_t v) { return v >= 0 && v < (1 << 15); };
  return {num_x, den_x, num_y, den_y, small(num_x) && small(den_x) && small(num_y) && small(den_y)};
}

Scale stroke_scale(const StrokeFont& font, const TextStyle& style) {
  if (style.size == kUserCharSize)
    return make_scale(int32_t{font.scale_num} * style.mult_x, int32_t{font.scale_den} * style.div_x,
                      int32_t{font.scale_num} * style.mult_y,
                      int32_t{font.scale_den} * style.div_y);
  return make_scale(int32_t{font.scale_num} * style.size, int32_t{font.scale_den} * 4,
                    int32_t{font.scale_num} * style.size, int32_t{font.scale_den} * 4);
}

const StrokeGlyph* stroke_glyph(const StrokeFont& font, uint8_t code) {
  if (code < font.first_code || code > font.last_code) return nullptr;
  return &font.glyphs[code - font.first_code];
}

// ---- placing pixels -----------------------------------------------------------

// A glyph row drawn from x as a pattern anchored to the screen: the glyph's
// leftmost pixel lands on bit 7 - x % 8.
uint8_t rotate_to_screen(uint8_t bits, int32_t x) {
  int32_t phase = x & 7;
  return static_cast<uint8_t>((bits >> phase) | (bits << ((8 - phase) & 7)));
}

// Where a point of the text's own frame (u along the line, v down from the
// top) lands on the screen: turned counter-clockwise in the vertical
// direction, the line's start at the bottom of the box.
struct Frame {
  int32_t x, y, width;
  bool vertical;
  int32_t screen_x(int32_t u, int32_t v) const { return vertical ? x + v : x + u; }
  int32_t screen_y(int32_t u, int32_t v) const { return vertical ? y + width - 1 - u : y + v; }
};

uint32_t fill_block(const Surface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                    uint8_t colour) {
  uint32_t written = 0;
  for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
    written += draw_hline(surface, y, x0, x1, colour);
  return written;
}

uint32_t draw_bitmap_char(const Surface& surface, const Frame& frame, int32_t pen, int32_t size,
                          uint8_t code, uint8_t colour) {
  const uint8_t* rows = kBitmapGlyphs[code];
  uint32_t written = 0;
  const bool whole_cell = size == 1 && !frame.vertical && frame.x + pen >= 0 && frame.y >= 0 &&
                          frame.x + pen + 8 <= surface.width && frame.y + 8 <= surface.height;
  if (whole_cell && surface.through_writer()) {
    if (surface.writer->write_glyph)
      return surface.writer->write_glyph(frame.x + pen, frame.y, rows, colour);
    // Each glyph row is one masked run of eight pixels.
    for (int32_t r = 0; r < 8; ++r) {
      if (rows[r] == 0) continue;
      int32_t x = frame.x + pen;
      surface.writer->write_run(frame.y + r, x, x + 7, colour, rotate_to_screen(rows[r], x), false);
      written += static_cast<uint32_t>(std::popcount(rows[r]));
    }
    return written;
  }
  if (kWordMerge && whole_cell) {
    // The whole cell is on the surface: each row is eight pixels merged
    // under the glyph row's mask at once.
    uint64_t ink = 0x0101010101010101ull * colour;
    for (int32_t r = 0; r < 8; ++r) {
      uint8_t* out = surface.row(frame.y + r) + frame.x + pen;
      uint64_t mask = row_mask(rows[r]), pixels;
      __builtin_memcpy(&pixels, out, 8);
      pixels = (pixels & ~mask) | (ink & mask);
      __builtin_memcpy(out, &pixels, 8);
      written += static_cast<uint32_t>(std::popcount(rows[r]));
    }
    return written;
  }
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      if (!(rows[r] & (0x80 >> c))) continue;
      int32_t u0 = pen + c * size, v0 = r * size;
      int32_t u1 = u0 + size - 1, v1 = v0 + size - 1;
      written += fill_block(surface, frame.screen_x(u0, v0), frame.screen_y(u0, v0),
                            frame.screen_x(u1, v1), frame.screen_y(u1, v1), colour);
    }
  }
  return written;
}

// One axis of a character's points: font unit `unit` lands on pixel
// origin + the scaled distance from `first`. While the scale is narrow that
// is one division: k whole divisors added to every numerator keep it above
// zero, where the division rounds down as the rounding needs, and the
// origin takes them back.
struct UnitAxis {
  int32_t num, den, num2, den2, k;
  bool narrow;
  int32_t origin = 0, first = 0, bias = 0;  // of one character

  // The distance from `first_unit` on counted from `origin_pixel`.
  void place(int32_t first_unit, int32_t origin_pixel) {
    first = first_unit;
    origin = origin_pixel - k;
    bias = den - first_unit * num2 + k * den2;
  }
  [[gnu::always_inline]] int32_t at(int32_t unit) const {
    if (narrow) return origin + (unit * num2 + bias) / den2;
    return origin + Scale::scaled_wide(unit - first, num, den);
  }
};

// A unit lies at most 255 from `first` (both signed bytes): k den2 of at
// least 510 num keeps each numerator positive; all fits 32 bits while narrow.
UnitAxis unit_axis(int32_t num, int32_t den, bool narrow) {
  return {num, den, 2 * num, 2 * den, narrow ? (255 * num + den - 1) / den : 0, narrow};
}

// The points of joined strokes held until the pen lifts (or the room is
// full), then drawn in one call: one call of the writer for the lot.
constexpr int32_t kPathPoints = 32;

// Each point lands on (along, down) of the line, or in vertical text on
// (down, -along): `along` counts up the screen there, negated.
uint32_t draw_stroke_char(const Surface& surface, const StrokeFont& font, const StrokeGlyph& glyph,
                          const UnitAxis& along, const UnitAxis& down, bool vertical,
                          uint8_t colour) {
  uint32_t written = 0;
  int32_t path[2 * kPathPoints];
  int32_t* next = path;
  const StrokePoint* p = font.points + glyph.first_point;
  for (const StrokePoint* end = p + glyph.point_count; p != end; ++p) {
    if (p->x == kPenUp) {
      written += draw_polyline(surface, path, static_cast<int32_t>(next - path) / 2, colour);
      next = path;
      continue;
    }
    if (next == path + 2 * kPathPoints) {
      // Drawn so far, the last point kept as the next one's start.
      written += draw_polyline(surface, path, kPathPoints, colour);
      path[0] = next[-2];
      path[1] = next[-1];
      next = path + 2;
    }
    const int32_t a = along.at(p->x), d = down.at(p->y);
    next[0] = vertical ? d : a;
    next[1] = vertical ? -a : d;
    next += 2;
  }
  return written + draw_polyline(surface, path, static_cast<int32_t>(next - path) / 2, colour);
}

}  // namespace

int32_t char_width(const TextStyle& style, uint8_t code) {
  const StrokeFont* font = stroke_font(style);
  if (!font) return 8 * bitmap_size(style);
  const StrokeGlyph* glyph = stroke_glyph(*font, code);
  return glyph ? stroke_scale(*font, style).x(glyph->right - glyph->left) : 0;
}

int32_t text_width(const TextStyle& style, const char* text) {
  int32_t width = 0;
  for (const char* p = text; *p; ++p) width += char_width(style, static_cast<uint8_t>(*p));
  return width;
}

int32_t text_height(const TextStyle& style) {
  const StrokeFont* font = stroke_font(style);
  if (!font) return 8 * bitmap_size(style);
  return stroke_scale(*font, style).y(font->bottom - font->top);
}

namespace {

// The text drawn from (x, y); `advance` is set to the pixels the pen moved
// along the line, its width.
uint32_t draw_text_advancing(const Surface& surface, const State& state, int32_t x, int32_t y,
                             const char* text, int32_t& advance) {
  const TextStyle& style = state.text;
  const bool vertical = style.direction == kVertical;
  // Only a vertical line needs its width first: it starts at the bottom.
  Frame frame{x, y, vertical ? text_width(style, text) : 0, vertical};
  const StrokeFont* font = stroke_font(style);
  uint32_t written = 0;
  int32_t pen = 0;
  if (!font) {
    const int32_t size = bitmap_size(style);
    for (const char* p = text; *p; ++p, pen += 8 * size)
      written +=
          draw_bitmap_char(surface, frame, pen, size, static_cast<uint8_t>(*p), state.colour);
  } else {
    const Scale scale = stroke_scale(*font, style);
    UnitAxis along = unit_axis(scale.num_x, scale.den_x, scale.narrow),
             down = unit_axis(scale.num_y, scale.den_y, scale.narrow);
    down.place(font->top, vertical ? x : y);
    for (const char* p = text; *p; ++p) {
      if (const StrokeGlyph* glyph = stroke_glyph(*font, static_cast<uint8_t>(*p))) {
        along.place(glyph->left, vertical ? pen - (y + frame.width - 1) : x + pen);
        written += draw_stroke_char(surface, *font, *glyph, along, down, vertical, state.colour);
        pen += scale.x(glyph->right - glyph->left);
      }
    }
  }
  advance = pen;
  return written;
}

}  // namespace

uint32_t draw_text(const Surface& surface, const State& state, int32_t x, int32_t y,
                   const char* text) {
  int32_t advance = 0;
  return draw_text_advancing(surface, state, x, y, text, advance);
}

uint32_t draw_text_at_position(const Surface& surface, State& state, const char* text) {
  int32_t advance = 0;
  uint32_t written = draw_text_advancing(surface, state, state.x, state.y, text, advance);
  if (state.text.direction == kHorizontal) state.x = static_cast<int16_t>(state.x + advance);
  return written;
}

}  // namespace gfx
