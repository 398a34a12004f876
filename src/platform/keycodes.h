// BIOS key codes (scan code * 256 + character) of the PC keyboard.
#pragma once

#include <cstdint>

namespace platform {

// The code a US keyboard gives for a typed character (letters, digits,
// punctuation, space, Enter, Esc, Tab, Backspace); 0 when it has no key.
uint16_t bios_code_for_char(unsigned char ch);

// The code for a typed Unicode character: ASCII as bios_code_for_char, other
// characters of code page 437 as that byte with scan code 0 (the way the
// BIOS hands over a character entered with Alt and the keypad); 0 for
// characters the PC cannot show.
uint16_t bios_code_for_unicode(uint32_t code_point);

// The code of function key F`number` (1..12): scan code alone, no character.
// Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
uint16_t bios_code_for_function_key(int number, bool shift, bool ctrl, bool alt);

// The cursor and editing keys of the enhanced keyboard's grey block.
enum class CursorKey { up, down, left, right, home, end, page_up, page_down, insert, del };

// The code of a cursor or editing key: scan code alone, no character (what
// the BIOS's plain read functions hand over for the grey keys). Shift leaves
// the code as it is; Alt wins over Ctrl, as in the BIOS.
uint16_t bios_code_for_cursor_key(CursorKey key, bool shift, bool ctrl, bool alt);

// The Unicode character the PC shows for a byte of code page 437: the
// graphic symbols for the control codes 01h..1Fh and 7Fh, a blank for 0.
uint32_t unicode_for_code_page_437(uint8_t byte);

}  // namespace platform
