#include "platform/display/sdl_keys.h"

#include <iterator>

#include "platform/keycodes.h"

namespace platform {
namespace {

constexpr uint16_t code(uint8_t scan, uint8_t ch = 0) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

// The scan code a US keyboard gives for a letter or digit.
uint8_t scan_of(char ch) {
  return static_cast<uint8_t>(bios_code_for_char(static_cast<unsigned char>(ch)) >> 8);
}

// ---- function keys ------------------------------------------------------------

// Translate F1 to F12.
std::optional<uint16_t> function_key(SDL_Keycode sym, bool alt, bool ctrl, bool shift) {
  int number = 0;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) number = static_cast<int>(sym - SDLK_F1) + 1;
  if (sym == SDLK_F11) number = 11;
  if (sym == SDLK_F12) number = 12;
  if (number == 0) return std::nullopt;
  return bios_code_for_function_key(number, shift, ctrl, alt);
}

// ---- cursor and editing keys ----------------------------------------------------

// The grey cursor and editing keys, in the order of CursorKey.
constexpr SDL_Keycode kCursorKeys[] = {
    SDLK_UP,  SDLK_DOWN,   SDLK_LEFT,     SDLK_RIGHT,  SDLK_HOME,
    SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE,
};

std::optional<uint16_t> cursor_key(SDL_Keycode sym, bool alt, bool ctrl, bool shift) {
  for (int i = 0; i < static_cast<int>(std::size(kCursorKeys)); ++i) {
    if (kCursorKeys[i] == sym)
      return bios_code_for_cursor_key(static_cast<CursorKey>(i), shift, ctrl, alt);
  }
  return std::nullopt;
}

// The keys whose code Ctrl and Alt leave as it is.
struct EditRow {
  SDL_Keycode sym;
  uint16_t code;
};
constexpr EditRow kEditKeys[] = {
    {SDLK_ESCAPE, code(0x01, 0x1B)},   {SDLK_RETURN, code(0x1C, 0x0D)},
    {SDLK_KP_ENTER, code(0x1C, 0x0D)}, {SDLK_BACKSPACE, code(0x0E, 0x08)},
    {SDLK_SPACE, code(0x39, 0x20)},
};

std::optional<uint16_t> editing_key(SDL_Keycode sym, bool shift) {
  if (sym == SDLK_TAB) return shift ? code(0x0F) : code(0x0F, '\t');
  for (const EditRow& row : kEditKeys) {
    if (row.sym == sym) return row.code;
  }
  return std::nullopt;
}

// ---- keypad ---------------------------------------------------------------------

// With Num Lock the digit keys type their digit under the keypad's own scan
// code; without it they are the cursor keys (the centre key then gives
// nothing). The operator keys always type their character.
struct KeypadRow {
  SDL_Keycode sym;
  uint8_t scan;
  char ch;
  bool digit;
};
constexpr KeypadRow kKeypad[] = {
    {SDLK_KP_7, 0x47, '7', true},       {SDLK_KP_8, 0x48, '8', true},
    {SDLK_KP_9, 0x49, '9', true},       {SDLK_KP_4, 0x4B, '4', true},
    {SDLK_KP_5, 0x4C, '5', true},       {SDLK_KP_6, 0x4D, '6', true},
    {SDLK_KP_1, 0x4F, '1', true},       {SDLK_KP_2, 0x50, '2', true},
    {SDLK_KP_3, 0x51, '3', true},       {SDLK_KP_0, 0x52, '0', true},
    {SDLK_KP_PERIOD, 0x53, '.', true},  {SDLK_KP_MINUS, 0x4A, '-', false},
    {SDLK_KP_PLUS, 0x4E, '+', false},   {SDLK_KP_MULTIPLY, 0x37, '*', false},
    {SDLK_KP_DIVIDE, 0x35, '/', false},
};

std::optional<uint16_t> keypad_key(SDL_Keycode sym, bool num_lock) {
  for (const KeypadRow& row : kKeypad) {
    if (row.sym != sym) continue;
    if (!row.digit || num_lock) return code(row.scan, static_cast<uint8_t>(row.ch));
    if (row.sym == SDLK_KP_5) return std::nullopt;
    return code(row.scan);
  }
  return std::nullopt;
}

// ---- Alt and Ctrl combinations --------------------------------------------------

// The letter of a key: the layout's letter, else the letter printed on that
// place of a US keyboard (for layouts without Latin letters).
char letter_of(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<char>(key.sym);
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
  return 0;
}

// Alt with a letter gives the letter's scan code and character 0; with the
// top-row digits, minus and equals the codes 78h to 83h.
std::optional<uint16_t> alt_combination(const SDL_Keysym& key) {
  if (char letter = letter_of(key)) return code(scan_of(letter));
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0)
    return code(static_cast<uint8_t>(0x78 + (key.scancode - SDL_SCANCODE_1)));
  if (key.scancode == SDL_SCANCODE_MINUS) return code(0x82);
  if (key.scancode == SDL_SCANCODE_EQUALS) return code(0x83);
  return std::nullopt;
}

// Ctrl with a letter types the control character 01h to 1Ah.
std::optional<uint16_t> ctrl_combination(const SDL_Keysym& key) {
  if (char letter = letter_of(key))
    return code(scan_of(letter), static_cast<uint8_t>(letter - 'a' + 1));
  return std::nullopt;
}

// ---- UTF-8 ----------------------------------------------------------------------

// Decode the code point at `text`, advancing it; invalid bytes give 0xFFFD.
uint32_t next_code_point(const unsigned char*& text) {
  unsigned char lead = *text++;
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead >= 0xF8) return 0xFFFD;
  uint32_t point = lead & (0x3Fu >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((*text & 0xC0) != 0x80) return 0xFFFD;
    point = point << 6 | (*text++ & 0x3Fu);
  }
  return point;
}

}  // namespace

std::optional<uint16_t> bios_code_for_key(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  if (auto found = function_key(key.sym, alt, ctrl, shift)) return found;
  if (auto found = cursor_key(key.sym, alt, ctrl, shift)) return found;
  if (auto found = editing_key(key.sym, shift)) return found;
  if (auto found = keypad_key(key.sym, (key.mod & KMOD_NUM) != 0)) return found;
  // Ctrl+Break: SDL reports the Pause key with Ctrl held.
  if (key.sym == SDLK_PAUSE) return ctrl ? std::optional<uint16_t>(0x0000) : std::nullopt;
  // Ctrl and Alt together stand for AltGr on some desktops: a character.
  if (alt && ctrl) return std::nullopt;
  if (alt) return alt_combination(key);
  if (ctrl) return ctrl_combination(key);
  return std::nullopt;
}

void bios_codes_for_text(const char* utf8, std::vector<uint16_t>& codes) {
  const auto* text = reinterpret_cast<const unsigned char*>(utf8);
  while (*text) {
    if (uint16_t found = bios_code_for_unicode(next_code_point(text))) codes.push_back(found);
  }
}

void KeyTranslator::translate(const SDL_Event& event, std::vector<uint16_t>& codes) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (auto found = bios_code_for_key(event.key.keysym)) {
        codes.push_back(*found);
        drop_text_ = true;
      } else {
        drop_text_ = false;
      }
      break;
    case SDL_KEYUP:
      drop_text_ = false;
      break;
    case SDL_TEXTINPUT:
      // Text follows the press that typed it, before its release.
      if (drop_text_) {
        drop_text_ = false;
        break;
      }
      bios_codes_for_text(event.text.text, codes);
      break;
    default:
      break;
  }
}

}  // namespace platform
