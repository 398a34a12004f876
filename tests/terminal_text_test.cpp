// The picture's texts as terminal characters: which texts the text layer
// keeps as the picture is drawn over, and where they land on a cell grid.
#include "platform/display/terminal_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/text_layer.h"

namespace {

using platform::Framebuffer;
using platform::TerminalArea;
using platform::TextBox;
using platform::TextEntry;
using platform::TextLayer;

// A text of `colour` drawn as ink over its whole box, as the layer sees it.
void draw_text(Framebuffer& fb, const std::string& text, TextBox box, uint8_t colour = 15,
               bool upright = false, int16_t rank = 0) {
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x)
      if (x >= 0 && y >= 0 && x < fb.width && y < fb.height && (x + y) % 2)
        fb.pixels[static_cast<size_t>(y * fb.width + x)] = colour;
  TextEntry entry;
  entry.text = text;
  entry.box = box;
  entry.colour = colour;
  entry.upright = upright;
  entry.rank = rank;
  fb.texts.add(fb, entry);
}

void fill(Framebuffer& fb, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) fb.pixels[static_cast<size_t>(y * fb.width + x)] = colour;
  fb.texts.drawn(fb);
}

std::vector<std::string> texts_of(const TextLayer& layer) {
  std::vector<std::string> out;
  for (const TextEntry& entry : layer.entries()) out.push_back(entry.text);
  return out;
}

std::unique_ptr<Framebuffer> screen() {
  auto fb = std::make_unique<Framebuffer>();
  fb->width = 640;
  fb->height = 480;
  return fb;
}

TEST(TextLayer, KeepsATextUntilItsBoxIsDrawnOver) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;  // a black-on-white bar drawn after the text
    uint8_t colour;
    bool kept;
  };
  const Case cases[] = {
      {"bar beside the box", 200, 100, 220, 120, 4, true},
      {"bar over one pixel of the box", 149, 100, 160, 110, 4, false},
      {"black bar over black background only", 100, 125, 160, 140, 0, true},
      {"the clock's blanking bar over the lower half", 90, 115, 160, 130, 0, false},
  };
  for (const Case& c : cases) {
    auto fb = screen();
    draw_text(*fb, "12:34:56", {100, 100, 50, 20});
    fill(*fb, c.x0, c.y0, c.x1, c.y1, c.colour);
    EXPECT_EQ(fb->texts.entries().size(), c.kept ? 1u : 0u) << c.name;
  }
}

TEST(TextLayer, ATextDrawnOverAnotherTakesItsPlace) {
  auto fb = screen();
  draw_text(*fb, "Thu", {40, 380, 30, 20});
  draw_text(*fb, " May", {70, 380, 40, 20});
  // The next line, close below, leaves the first one standing.
  draw_text(*fb, "09:30", {40, 398, 50, 24});
  // The date line drawn again over itself, without blanking.
  draw_text(*fb, "Fri", {40, 380, 30, 20});
  EXPECT_EQ(texts_of(fb->texts), (std::vector<std::string>{" May", "09:30", "Fri"}));
  uint64_t version = fb->texts.version();
  fb->texts.clear();
  EXPECT_TRUE(fb->texts.entries().empty());
  EXPECT_NE(fb->texts.version(), version);
}

// The rows of a placement as text: '.' where no text stands.
std::vector<std::string> rows_of(const platform::TextPlacement& placement, int columns) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < placement.cells.size(); ++i) {
    if (i % static_cast<size_t>(columns) == 0) rows.emplace_back();
    uint32_t ch = placement.cells[i].ch;
    rows.back() += ch ? static_cast<char>(ch < 0x80 ? ch : '?') : '.';
  }
  return rows;
}

TEST(TerminalText, PiecesOfALineReadAsOneInTheirColours) {
  auto fb = screen();
  // The headline's place on a 640x480 screen, in three pieces.
  draw_text(*fb, "25", {169, 19, 40, 30}, 11);
  draw_text(*fb, "%", {209, 19, 20, 30}, 11);
  draw_text(*fb, " Free", {229, 19, 70, 30}, 10);
  TerminalArea area{0, 0, 64, 24};
  auto placement = platform::place_texts(fb->texts, 640, 480, area, 64, 24, true);
  std::string row = rows_of(placement, 64)[1];
  EXPECT_EQ(row.substr(16, 10), "25% Free..");
  EXPECT_EQ(placement.cells[64 + 16].colour, 11);
  EXPECT_EQ(placement.cells[64 + 19].colour, 10);
  EXPECT_EQ(placement.placed.size(), 3u);
}

TEST(TerminalText, TheHigherRankWinsAndTheOtherMovesDown) {
  // Two texts that want cells of row 1: "noise" drawn first, then the
  // headline; the one that keeps the row, and the one moved down.
  struct Case {
    const char* name;
    int16_t noise_rank, headline_rank;
    const char* row1;  // from column 16
    const char* row2;
  };
  const Case cases[] = {
      {"the later text of higher rank", 0, 5, "25% Free", "......noise"},
      {"the earlier text of higher rank", 5, 0, "......noise", "25% Free"},
      {"equal ranks: the earlier text", 2, 2, "......noise", "25% Free"},
      {"any numbers", -3, 300, "25% Free", "......noise"},
  };
  for (const Case& c : cases) {
    auto fb = screen();
    draw_text(*fb, "noise", {220, 22, 60, 10}, 15, false, c.noise_rank);
    draw_text(*fb, "25% Free", {169, 19, 50, 30}, 11, false, c.headline_rank);
    TerminalArea area{0, 0, 64, 24};
    auto rows = rows_of(platform::place_texts(fb->texts, 640, 480, area, 64, 24, true), 64);
    EXPECT_EQ(rows[1].substr(16, std::string(c.row1).size()), c.row1) << c.name;
    EXPECT_EQ(rows[2].substr(16, std::string(c.row2).size()), c.row2) << c.name;
  }
}

TEST(TerminalText, AFigureShowsWholeOrNotAtAll) {
  struct Case {
    const char* text;
    int columns;
    const char* shown;  // from the first column
  };
  const Case cases[] = {
      {"Free 1,234,567 Bytes", 30, "Free 1,234,567 Bytes"},
      {"Free 1,234,567 Bytes", 14, "Free 1,234,567"},
      {"Free 1,234,567 Bytes", 12, "Free"},
      {"Free 1,234,567 Bytes", 7, "Free"},
      {"33.41 Mhz", 4, ""},
  };
  for (const Case& c : cases) {
    auto fb = screen();
    draw_text(*fb, c.text, {0, 0, 200, 8});
    TerminalArea area{0, 0, c.columns, 10};
    auto rows =
        rows_of(platform::place_texts(fb->texts, 640, 480, area, c.columns, 10, true), c.columns);
    std::string shown = rows[0];
    shown.erase(shown.find_last_not_of('.') + 1);
    EXPECT_EQ(shown, c.shown) << c.text << " in " << c.columns << " columns";
  }
}

TEST(TerminalText, UprightTextReadsDownAndLinesKeepTheirOrder) {
  auto fb = screen();
  draw_text(*fb, "FREE", {409, 319, 20, 100}, 9, true);
  // Three lines 10 pixels apart on a grid of 20-pixel rows.
  draw_text(*fb, "one", {80, 240, 24, 8});
  draw_text(*fb, "two", {80, 250, 24, 8});
  draw_text(*fb, "three", {80, 260, 40, 8});
  TerminalArea area{0, 0, 64, 24};
  auto rows = rows_of(platform::place_texts(fb->texts, 640, 480, area, 64, 24, true), 64);
  std::string down;
  for (int r = 16; r <= 19; ++r) down += rows[static_cast<size_t>(r)][41];
  EXPECT_EQ(down, "FREE");
  EXPECT_EQ(rows[12].substr(8, 3), "one");
  EXPECT_EQ(rows[13].substr(8, 3), "two");
  EXPECT_EQ(rows[14].substr(8, 5), "three");
}

TEST(TerminalText, CodePageCharactersAsUnicode) {
  auto fb = screen();
  draw_text(*fb, "\x01\x81", {0, 0, 16, 8});
  TerminalArea area{0, 0, 10, 10};
  auto utf8 = platform::place_texts(fb->texts, 640, 480, area, 10, 10, true);
  EXPECT_EQ(utf8.cells[0].ch, 0x263Au);
  EXPECT_EQ(utf8.cells[1].ch, 0x00FCu);
  auto ascii = platform::place_texts(fb->texts, 640, 480, area, 10, 10, false);
  EXPECT_EQ(ascii.cells[0].ch, static_cast<uint32_t>('?'));
}

}  // namespace
