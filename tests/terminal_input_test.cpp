// The terminal's input as the program gets it: escape sequences of the
// common terminals to BIOS key codes, SGR mouse reports to button changes,
// query answers, and bytes split across reads.
#include "platform/display/terminal_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cursor_key_codes.h"
#include "platform/display/terminal_picture.h"

namespace {

using platform::TerminalEvent;
using platform::TerminalInputDecoder;

// Bytes read at a millisecond.
using Read = std::pair<uint64_t, std::string>;

std::vector<TerminalEvent> decode(const std::vector<Read>& reads, uint64_t flush_at) {
  TerminalInputDecoder decoder;
  std::vector<TerminalEvent> events;
  for (const auto& [at, bytes] : reads) {
    decoder.flush(at, events);
    decoder.feed(bytes, at, events);
  }
  decoder.flush(flush_at, events);
  return events;
}

std::vector<uint16_t> keys_of(const std::vector<TerminalEvent>& events) {
  std::vector<uint16_t> keys;
  for (const TerminalEvent& event : events)
    if (event.kind == TerminalEvent::Kind::key) keys.push_back(event.code);
  return keys;
}

std::string hex(const std::vector<uint16_t>& codes) {
  std::string text;
  char buffer[8];
  for (uint16_t code : codes) {
    std::snprintf(buffer, sizeof buffer, "%04X ", code);
    text += buffer;
  }
  return text;
}

struct KeyCase {
  const char* what;
  std::vector<Read> reads;
  uint64_t flush_at;  // when the last pending bytes are settled
  std::vector<uint16_t> keys;
};

TEST(TerminalInput, SequencesBecomeBiosCodes) {
  const std::string esc = "\033";
  const std::vector<KeyCase> cases = {
      // F1 in its several forms, and the other function keys.
      {"F1 xterm", {{0, esc + "OP"}}, 0, {0x3B00}},
      {"F1 vt220", {{0, esc + "[11~"}}, 0, {0x3B00}},
      {"F1 linux console", {{0, esc + "[[A"}}, 0, {0x3B00}},
      {"F2-F4 xterm", {{0, esc + "OQ" + esc + "OR" + esc + "OS"}}, 0, {0x3C00, 0x3D00, 0x3E00}},
      {"F2-F5 vt220",
       {{0, esc + "[12~" + esc + "[13~" + esc + "[14~" + esc + "[15~"}},
       0,
       {0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"F2-F5 linux console",
       {{0, esc + "[[B" + esc + "[[C" + esc + "[[D" + esc + "[[E"}},
       0,
       {0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"F6-F12",
       {{0, esc + "[17~" + esc + "[18~" + esc + "[19~" + esc + "[20~" + esc + "[21~" + esc +
                "[23~" + esc + "[24~"}},
       0,
       {0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
      // Cursor and editing keys, in normal and application cursor mode.
      {"arrows",
       {{0, esc + "[A" + esc + "[B" + esc + "[D" + esc + "[C"}},
       0,
       {0x4800, 0x5000, 0x4B00, 0x4D00}},
      {"arrows application mode",
       {{0, esc + "OA" + esc + "OB" + esc + "OD" + esc + "OC"}},
       0,
       {0x4800, 0x5000, 0x4B00, 0x4D00}},
      {"Home",
       {{0, esc + "[H" + esc + "OH" + esc + "[1~" + esc + "[7~"}},
       0,
       {0x4700, 0x4700, 0x4700, 0x4700}},
      {"End",
       {{0, esc + "[F" + esc + "OF" + esc + "[4~" + esc + "[8~"}},
       0,
       {0x4F00, 0x4F00, 0x4F00, 0x4F00}},
      {"PgUp PgDn Ins Del",
       {{0, esc + "[5~" + esc + "[6~" + esc + "[2~" + esc + "[3~"}},
       0,
       {0x4900, 0x5100, 0x5200, 0x5300}},
      // Modified keys: xterm's parameter, rxvt's final byte.
      {"Shift Ctrl Alt F1",
       {{0, esc + "[1;2P" + esc + "[1;5P" + esc + "[1;3P"}},
       0,
       {0x5400, 0x5E00, 0x6800}},
      {"Ctrl+Up Alt+Left Ctrl+PgDn",
       {{0, esc + "[1;5A" + esc + "[1;3D" + esc + "[6;5~"}},
       0,
       {0x8D00, 0x9B00, 0x7600}},
      {"Shift+F5 Alt+F12", {{0, esc + "[15;2~" + esc + "[24;3~"}}, 0, {0x5800, 0x8C00}},
      {"rxvt Ctrl+F1 Shift+F2", {{0, esc + "[11^" + esc + "[12$"}}, 0, {0x5E00, 0x5500}},
      {"F13 is Shift+F3", {{0, esc + "[25~"}}, 0, {0x5600}},
      {"Shift+Tab", {{0, esc + "[Z"}}, 0, {0x0F00}},
      // Alt+key as ESC and the key.
      {"Alt+letters", {{0, esc + "a" + esc + "D"}}, 0, {0x1E00, 0x2000}},
      {"Alt+digits and -", {{0, esc + "1" + esc + "0" + esc + "-"}}, 0, {0x7800, 0x8100, 0x8200}},
      // Plain characters and control keys.
      {"characters", {{0, "aA7 ;"}}, 0, {0x1E61, 0x1E41, 0x0837, 0x3920, 0x273B}},
      {"Enter Tab Backspace", {{0, "\r\t\x7f"}}, 0, {0x1C0D, 0x0F09, 0x0E08}},
      {"Ctrl+C Ctrl+Z", {{0, "\x03\x1a"}}, 0, {0x2E03, 0x2C1A}},
      {"keypad Enter", {{0, esc + "OM"}}, 0, {0x1C0D}},
      // Esc alone is known only once nothing follows it.
      {"Esc after the wait", {{0, esc}}, 50, {0x011B}},
      {"Esc not yet", {{0, esc}}, 49, {}},
      {"Esc Esc", {{0, esc + esc}}, 50, {0x011B, 0x011B}},
      {"Esc then a late [", {{0, esc}, {60, "["}}, 60, {0x011B, 0x1A5B}},
      {"Esc then a late letter", {{0, esc}, {80, "a"}}, 80, {0x011B, 0x1E61}},
      {"ESC [ cut short is Alt+[", {{0, esc + "["}}, 100, {0x1A00}},
      {"a longer sequence waits for the link", {{0, esc + "[1"}, {300, "1~"}}, 300, {0x3B00}},
      {"a longer sequence cut short", {{0, esc + "[1"}}, 500, {0x011B, 0x1A5B, 0x0231}},
      {"sequence broken by a control byte",
       {{0, esc + "[1\r"}},
       0,
       {0x011B, 0x1A5B, 0x0231, 0x1C0D}},
      // Split across reads within the wait: one key.
      {"F1 byte by byte", {{0, esc}, {10, "["}, {20, "1"}, {30, "1"}, {40, "~"}}, 100, {0x3B00}},
      {"F1 xterm split", {{0, esc}, {30, "OP"}}, 100, {0x3B00}},
      {"Up split after the bracket", {{0, esc + "["}, {49, "A"}}, 100, {0x4800}},
      {"linux F1 split", {{0, esc + "[["}, {5, "A"}}, 100, {0x3B00}},
      {"keys around a split sequence",
       {{0, "a" + esc + "[2"}, {5, "4~b"}},
       100,
       {0x1E61, 0x8600, 0x3062}},
      // What no key sends, and characters the PC keyboard has not.
      {"answers and unknown sequences",
       {{0, esc + "[?1;2c" + esc + "[200~" + esc + "[I" + "x"}},
       0,
       {0x2D78}},
      // Beyond ASCII: the code page 437 byte, as typed with Alt and the keypad.
      {"UTF-8 character split",
       {{0, "\xc3"},
        {5,
         "\xbc"
         "a"}},
       100,
       {0x0081, 0x1E61}},
      {"no code-page byte for the euro",
       {{0,
         "\xe2\x82\xac"
         "b"}},
       0,
       {0x3062}},
      {"malformed UTF-8",
       {{0,
         "\xc3"
         "a"}},
       0,
       {0x1E61}},
      {"UTF-8 cut short", {{0, "\xe2\x82"}}, 100, {}},
      {"UTF-8 cut short by Esc", {{0, "\xe2\x1b"}}, 100, {0x011B}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(hex(keys_of(decode(c.reads, c.flush_at))), hex(c.keys)) << c.what;
  }
}

// xterm's modified form of each cursor key: CSI 1 ; m letter or CSI n ; m ~,
// with m = 1 + Shift 1 + Alt 2 + Ctrl 4.
TEST(TerminalInput, CursorKeysWithEachModifier) {
  const char* const keys[] = {"1;%dA", "1;%dB", "1;%dD", "1;%dC", "1;%dH",
                              "1;%dF", "5;%d~", "6;%d~", "2;%d~", "3;%d~"};
  static_assert(std::size(keys) == std::size(testing_keys::kCursorKeyCodes));
  const auto sequence = [](const char* form, int parameter) {
    char text[16];
    std::snprintf(text, sizeof text, form, parameter);
    return "\033[" + std::string(text);
  };
  for (size_t i = 0; i < std::size(keys); ++i) {
    const auto& want = testing_keys::kCursorKeyCodes[i];
    SCOPED_TRACE(want.name);
    // Shift, Alt, Ctrl, then Ctrl+Alt (Alt wins) and Ctrl+Shift (Ctrl wins).
    std::string typed;
    for (int parameter : {2, 3, 5, 7, 6}) typed += sequence(keys[i], parameter);
    EXPECT_EQ(hex(keys_of(decode({{0, typed}}, 0))),
              hex({want.shift, want.alt, want.ctrl, want.alt, want.ctrl}));
  }
}

TEST(TerminalInput, KeysComeOutInOrderAndNothingIsLeftWaiting) {
  TerminalInputDecoder decoder;
  std::vector<TerminalEvent> events;
  decoder.feed("\033", 0, events);
  EXPECT_TRUE(decoder.waiting());
  decoder.feed("[A", 10, events);
  EXPECT_FALSE(decoder.waiting());
  decoder.feed("q", 11, events);
  EXPECT_EQ(hex(keys_of(events)), hex({0x4800, 0x1071}));
}

struct MouseCase {
  const char* what;
  std::vector<Read> reads;
  // column, row, buttons of each report
  std::vector<std::array<int, 3>> reports;
};

TEST(TerminalInput, SgrMouseReportsTrackTheButtons) {
  const std::vector<MouseCase> cases = {
      {"left click", {{0, "\033[<0;10;5M\033[<0;10;5m"}}, {{10, 5, 1}, {10, 5, 0}}},
      {"right and middle",
       {{0, "\033[<2;3;4M\033[<1;3;4M\033[<2;3;4m"}},
       {{3, 4, 2}, {3, 4, 6}, {3, 4, 4}}},
      {"both buttons", {{0, "\033[<0;1;1M\033[<2;1;1M"}}, {{1, 1, 1}, {1, 1, 3}}},
      {"wheel ignored", {{0, "\033[<64;7;7M\033[<65;7;7M"}}, {}},
      {"motion keeps the buttons", {{0, "\033[<0;2;2M\033[<32;9;8M"}}, {{2, 2, 1}, {9, 8, 1}}},
      {"modifier bits ignored", {{0, "\033[<16;5;6M"}}, {{5, 6, 1}}},
      {"split report", {{0, "\033[<0;1"}, {3, "20;4"}, {6, "5M"}}, {{120, 45, 1}}},
      {"report held up by the link", {{0, "\033[<0;7;"}, {400, "8M"}}, {{7, 8, 1}}},
  };
  for (const MouseCase& c : cases) {
    std::vector<std::array<int, 3>> reports;
    for (const TerminalEvent& event : decode(c.reads, 1000)) {
      ASSERT_EQ(event.kind, TerminalEvent::Kind::mouse) << c.what;
      reports.push_back({event.column, event.row, event.buttons});
    }
    EXPECT_EQ(reports, c.reports) << c.what;
  }
}

TEST(TerminalInput, QueryAnswers) {
  auto sixel = decode({{0, "\033[?62;4;6;22c"}}, 0);
  ASSERT_EQ(sixel.size(), 1u);
  EXPECT_EQ(sixel[0].kind, TerminalEvent::Kind::device_attributes);
  EXPECT_TRUE(sixel[0].sixels);

  auto plain = decode({{0, "\033[?1;2c"}}, 0);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FALSE(plain[0].sixels);

  auto cell = decode({{0, "\033[6;"}, {2, "20;10t"}}, 0);
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0].kind, TerminalEvent::Kind::cell_size);
  EXPECT_EQ(cell[0].width, 10);
  EXPECT_EQ(cell[0].height, 20);

  auto sixel_size = decode({{0, "\033[?2;0;1000;1000S"}}, 0);
  ASSERT_EQ(sixel_size.size(), 1u);
  EXPECT_EQ(sixel_size[0].kind, TerminalEvent::Kind::sixel_size);
  EXPECT_EQ(sixel_size[0].width, 1000);
  EXPECT_EQ(sixel_size[0].height, 1000);
  // A refusal (status 3) or another attribute tells nothing, and is no key.
  EXPECT_TRUE(decode({{0, "\033[?2;3;0S"}}, 0).empty());
  EXPECT_TRUE(decode({{0, "\033[?1;0;256S"}}, 0).empty());
}

TEST(TerminalInput, MouseCellsMapToScreenPixels) {
  // A 640 by 480 picture in 133 by 50 cells, from column 14 of 160.
  platform::TerminalArea area{13, 0, 133, 50};
  struct Case {
    int column, row;
    int16_t x, y;
  };
  const Case cases[] = {
      {14, 1, 2, 4},        // the first cell: inside the scan box
      {1, 1, 2, 4},         // left of the picture: its edge
      {146, 50, 637, 475},  // the last cell
      {160, 60, 637, 475},  // beyond it
      {80, 25, 320, 235},   // the middle
  };
  for (const Case& c : cases) {
    int16_t x = -1, y = -1;
    platform::pixel_at_cell(area, 640, 480, c.column, c.row, x, y);
    EXPECT_EQ(x, c.x) << c.column << "," << c.row;
    EXPECT_EQ(y, c.y) << c.column << "," << c.row;
  }
}

}  // namespace
