// SDL keyboard events as BIOS key codes (scan code * 256 + character).
//
// Keys that type no text (function, cursor and editing keys, the keypad,
// Alt and Ctrl combinations, Ctrl+Break) are translated from the key press;
// every other character comes from SDL's text input, so that the desktop's
// keyboard layout decides which character a key types.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The BIOS code of a key press the key table handles; nothing for keys whose
// character arrives as text input and for keys the BIOS ignores.
std::optional<uint16_t> bios_code_for_key(const SDL_Keysym& key);

// Append the BIOS codes of each character of a UTF-8 text; characters the
// PC cannot type are left out.
void bios_codes_for_text(const char* utf8, std::vector<uint16_t>& codes);

// Turns the stream of SDL keyboard events into BIOS codes, each key once:
// a press the key table translated may be followed by text input for the
// same key (Alt+letter on X11, the space bar), which is dropped.
class KeyTranslator {
 public:
  // Append the codes one event gives (most events give none).
  void translate(const SDL_Event& event, std::vector<uint16_t>& codes);

 private:
  bool drop_text_ = false;
};

}  // namespace platform
