// The codes a PC BIOS with an enhanced keyboard hands over for the grey
// cursor and editing keys, alone and with each modifier: what both displays
// must deliver.
#pragma once

#include <cstdint>

namespace testing_keys {

struct CursorKeyCodes {
  const char* name;
  uint16_t plain, shift, ctrl, alt;
};

// In the order up, down, left, right, home, end, page up, page down,
// insert, delete.
constexpr CursorKeyCodes kCursorKeyCodes[] = {
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},   {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00}, {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700}, {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900}, {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xA200},  {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
};

}  // namespace testing_keys
