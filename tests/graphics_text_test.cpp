// Text: the bitmap font's glyphs and sizes, the stroked fonts' scales, the
// advance that lets successive pieces continue a line, and vertical text.
#include <gtest/gtest.h>

#include <string>

#include "drawing/fonts.h"
#include "drawing/lines.h"
#include "drawing/state.h"
#include "drawing/text.h"
#include "graphics_canvas.h"

namespace {

using graphics_test::Canvas;

gfx::State text_state(int16_t font, int16_t direction, int16_t size) {
  gfx::State state;
  gfx::set_colour(state, 10);
  EXPECT_TRUE(gfx::set_text_style(state, font, direction, size));
  return state;
}

TEST(GraphicsText, BitmapGlyphsAtSizeOneAndTwo) {
  for (int16_t size : {int16_t{1}, int16_t{2}}) {
    Canvas canvas(20, 20);
    gfx::draw_text(canvas.surface(), text_state(gfx::kBitmapFont, gfx::kHorizontal, size), 2, 3,
                   "A");
    const uint8_t* glyph = gfx::kBitmapGlyphs['A'];
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        int gx = (x - 2) / size, gy = (y - 3) / size;
        bool ink = x >= 2 && y >= 3 && gx < 8 && gy < 8 && (glyph[gy] & (0x80 >> gx));
        // Ink in the drawing colour; the cell's background is left alone.
        ASSERT_EQ(canvas.at(x, y), ink ? 10 : graphics_test::kUntouched)
            << "size " << size << " at " << x << "," << y;
      }
  }
}

TEST(GraphicsText, EveryCodeOfTheCharacterSetHasAGlyph) {
  // The symbols of codes 1..31 and the upper half are drawn, not skipped;
  // only the blanks are empty.
  for (int code = 1; code < 256; ++code) {
    int ink = 0;
    for (int row = 0; row < 8; ++row) ink += gfx::kBitmapGlyphs[code][row] != 0;
    bool blank = code == ' ' || code == 0xFF;
    EXPECT_EQ(ink == 0, blank) << "code " << code;
  }
}

TEST(GraphicsText, StrokedFontHeights) {
  gfx::TextStyle style;
  style.font = gfx::kTriplexFont;
  style.size = gfx::kUserCharSize;
  EXPECT_EQ(gfx::text_height(style), 32);
  style.font = gfx::kSmallFont;
  EXPECT_EQ(gfx::text_height(style), 9);
  style.mult_y = 3;
  style.div_y = 2;
  EXPECT_EQ(gfx::text_height(style), 14);  // 13.5 rounded
  style.size = 4;                          // size 4 is the font's own scale
  EXPECT_EQ(gfx::text_height(style), 9);
  style.size = 8;
  EXPECT_EQ(gfx::text_height(style), 18);
}

TEST(GraphicsText, UserScaleStaysAcrossStyleChanges) {
  gfx::State state;
  gfx::set_user_char_size(state, 9, 2, 3, 2);
  gfx::set_text_style(state, gfx::kSmallFont, gfx::kVertical, gfx::kUserCharSize);
  gfx::set_text_style(state, gfx::kTriplexFont, gfx::kHorizontal, gfx::kUserCharSize);
  EXPECT_EQ(state.text.mult_x, 9);
  EXPECT_EQ(state.text.div_y, 2);
  EXPECT_FALSE(gfx::set_user_char_size(state, 1, 0, 1, 1));
  EXPECT_FALSE(gfx::set_text_style(state, 3, 0, 1));
  EXPECT_EQ(state.text.mult_x, 9);
  EXPECT_EQ(state.text.font, gfx::kTriplexFont);
}

struct StyleCase {
  const char* name;
  int16_t font, size, mx, dx, my, dy;
};
const StyleCase kStyles[] = {
    {"bitmap 1", gfx::kBitmapFont, 1, 1, 1, 1, 1},
    {"bitmap 2", gfx::kBitmapFont, 2, 1, 1, 1, 1},
    {"triplex 5:5 4:5", gfx::kTriplexFont, 0, 5, 5, 4, 5},
    {"triplex 5:3", gfx::kTriplexFont, 0, 5, 3, 5, 3},
    {"small 9:2 3:2", gfx::kSmallFont, 0, 9, 2, 3, 2},
    {"small 3:2", gfx::kSmallFont, 0, 3, 2, 3, 2},
    {"small size 2", gfx::kSmallFont, 2, 1, 1, 1, 1},
};

gfx::State styled(const StyleCase& c, int16_t direction) {
  gfx::State state = text_state(c.font, direction, c.size);
  gfx::set_user_char_size(state, c.mx, c.dx, c.my, c.dy);
  return state;
}

TEST(GraphicsText, AdvanceIsTheSumOfTheCharactersAdvances) {
  const char* text = "780K Low memory: 12% \x01\xB0~";
  for (const StyleCase& c : kStyles) {
    gfx::State state = styled(c, gfx::kHorizontal);
    int sum = 0;
    for (const char* p = text; *p; ++p)
      sum += gfx::char_width(state.text, static_cast<uint8_t>(*p));
    EXPECT_EQ(gfx::text_width(state.text, text), sum) << c.name;
    EXPECT_GT(sum, 0) << c.name;
    Canvas canvas(8, 8);
    gfx::move_to(state, 100, 3);
    gfx::draw_text_at_position(canvas.surface(), state, text);
    EXPECT_EQ(state.x, 100 + sum) << c.name;
    EXPECT_EQ(state.y, 3) << c.name;
  }
  // Characters a stroked font lacks take no room.
  gfx::State small = styled(kStyles[5], gfx::kHorizontal);
  EXPECT_EQ(gfx::char_width(small.text, 0xB0), 0);
}

TEST(GraphicsText, PiecesContinueTheLine) {
  // Drawn piece by piece from the current position, a text looks the same
  // as drawn at once.
  for (const StyleCase& c : kStyles) {
    gfx::State state = styled(c, gfx::kHorizontal);
    Canvas pieces(200, 40), whole(200, 40);
    gfx::move_to(state, 3, 2);
    for (const char* piece : {"4", "2", "% ", "Free"})
      gfx::draw_text_at_position(pieces.surface(), state, piece);
    gfx::draw_text(whole.surface(), state, 3, 2, "42% Free");
    EXPECT_EQ(pieces.picture(), whole.picture()) << c.name;
    EXPECT_GT(whole.count(10), 20) << c.name;
  }
}

TEST(GraphicsText, StrokesJoinTheFontsPointsInTurn) {
  // At one pixel a font unit each point lands on its units from the cell's
  // left and the line's top; each joins the one before with a line, the
  // long paths of '&' (more than 32 points) included.
  const struct {
    int16_t font;
    const gfx::StrokeFont& strokes;
  } fonts[] = {{gfx::kTriplexFont, gfx::kTriplexStrokes}, {gfx::kSmallFont, gfx::kSmallStrokes}};
  for (const auto& f : fonts) {
    gfx::State state = text_state(f.font, gfx::kHorizontal, gfx::kUserCharSize);
    ASSERT_TRUE(gfx::set_user_char_size(state, f.strokes.scale_den, f.strokes.scale_num,
                                        f.strokes.scale_den, f.strokes.scale_num));
    Canvas drawn(60, 60), expected(60, 60);
    const uint32_t pixels = gfx::draw_text(drawn.surface(), state, 2, 3, "&");
    const gfx::StrokeGlyph& glyph = f.strokes.glyphs['&' - f.strokes.first_code];
    const gfx::StrokePoint* p = f.strokes.points + glyph.first_point;
    uint32_t expected_pixels = 0;
    for (int i = 1; i < glyph.point_count; ++i) {
      if (p[i].x == gfx::kPenUp || p[i - 1].x == gfx::kPenUp) continue;
      expected_pixels += gfx::draw_line(expected.surface(), 2 + p[i - 1].x - glyph.left,
                                        3 + p[i - 1].y - f.strokes.top, 2 + p[i].x - glyph.left,
                                        3 + p[i].y - f.strokes.top, 10);
    }
    EXPECT_EQ(drawn.picture(), expected.picture()) << f.font;
    EXPECT_EQ(pixels, expected_pixels) << f.font;
    EXPECT_GT(pixels, 40u) << f.font;
  }
}

TEST(GraphicsText, VerticalTextIsHorizontalTextTurnedCounterClockwise) {
  // Horizontal pixel (u, v) of a text of width w lands on (v, w - 1 - u):
  // the text reads upward, its box hanging from the given corner.
  for (const StyleCase& c : kStyles) {
    gfx::State across = styled(c, gfx::kHorizontal);
    gfx::State up = styled(c, gfx::kVertical);
    const char* text = "FREE";
    int w = gfx::text_width(across.text, text);
    Canvas h(150, 150), v(150, 150);
    gfx::draw_text(h.surface(), across, 0, 0, text);
    gfx::draw_text(v.surface(), up, 0, 0, text);
    int ink = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 150; ++x) {
        int u = w - 1 - y, vv = x;
        bool expected = u >= 0 && u < 150 && vv < 150 && h.touched(u, vv);
        ASSERT_EQ(v.touched(x, y), expected) << c.name << " at " << x << "," << y;
        ink += expected;
      }
    EXPECT_GT(ink, 20) << c.name;
    // The vertical direction leaves the current position where it was.
    gfx::move_to(up, 7, 9);
    gfx::draw_text_at_position(v.surface(), up, text);
    EXPECT_EQ(up.x, 7);
    EXPECT_EQ(up.y, 9);
  }
}

TEST(GraphicsText, PositionWrapsAtSixteenBits) {
  gfx::State state = text_state(gfx::kBitmapFont, gfx::kHorizontal, 10);
  Canvas canvas(4, 4);
  gfx::move_to(state, 32760, 0);
  gfx::draw_text_at_position(canvas.surface(), state, "AB");
  EXPECT_EQ(state.x, static_cast<int16_t>(32760 + 160));
}

}  // namespace
