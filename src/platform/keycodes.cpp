/*
 * Turns typed characters, Unicode code points and function keys into BIOS key codes, with the scan
 * code in the high byte and the character in the low byte. A character first meets a switch for
 * Enter, Esc, Tab and Backspace, then a linear search of the US main-block table. A code point
 * above ASCII is looked up in the code page 437 table and handed over as that byte with scan code
 * 0. A function key picks one of three scan-code rows, then a modifier column.
 */
#include "platform/keycodes.h"

#include <cstring>

namespace platform {
namespace {

// Scan codes of the main block, by the unshifted and shifted characters.
struct KeyRow {
  uint8_t scan;
  char plain;
  char shifted;
};
constexpr KeyRow kKeys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},
    {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},
    {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
};

// Code page 437, bytes 80h to FFh, as Unicode code points.
constexpr uint16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

uint16_t bios_code_for_char(unsigned char ch) {
  switch (ch) {
    // CR and LF both give Enter, whose code carries CR (0Dh) as its character.
    case '\r':
    case '\n':
      return 0x1C0D;
    case 0x1B:
      return 0x011B;
    case '\t':
      return 0x0F09;
    case '\b':
      return 0x0E08;
    default:
      break;
  }
  // A match in either column returns the typed character itself, so 'A' gives 1E41h and 'a' gives
  // 1E61h. Space is in both columns and gives 3920h.
  for (const KeyRow& row : kKeys) {
    if (row.plain == static_cast<char>(ch) || row.shifted == static_cast<char>(ch))
      return static_cast<uint16_t>(row.scan << 8 | ch);
  }
  // Control codes other than the four above, and bytes of 80h and up, find no row and give 0.
  return 0;
}

uint16_t bios_code_for_unicode(uint32_t code_point) {
  if (code_point < 0x80) return bios_code_for_char(static_cast<unsigned char>(code_point));
  // Index i stands for byte 80h + i, so a match at index 2 gives 0082h, with scan code 0. A code
  // point missing from the table, or one above FFFFh, falls through to 0.
  for (int i = 0; i < 128; ++i) {
    if (kCodePage437High[i] == code_point) return static_cast<uint16_t>(0x80 + i);
  }
  return 0;
}

uint16_t bios_code_for_function_key(int number, bool shift, bool ctrl, bool alt) {
  // F1..F10 have consecutive scan codes in each of the four sets; F11 and
  // F12 (enhanced keyboard) lie apart.
  struct Row {
    uint8_t plain, shift, ctrl, alt;
  };
  constexpr Row kF1 = {0x3B, 0x54, 0x5E, 0x68};
  constexpr Row kF11 = {0x85, 0x87, 0x89, 0x8B};
  constexpr Row kF12 = {0x86, 0x88, 0x8A, 0x8C};
  Row row = number == 11 ? kF11 : number == 12 ? kF12 : kF1;
  // F1..F10 add number - 1 to the F1 row: F3 with Ctrl gives 5Eh + 2 = 60h, so the code is 6000h.
  // F11 and F12 take their own row with offset 0.
  int offset = number <= 10 ? number - 1 : 0;
  uint8_t scan = alt ? row.alt : ctrl ? row.ctrl : shift ? row.shift : row.plain;
  return static_cast<uint16_t>((scan + offset) << 8);
}

}  // namespace platform
