// The window's keyboard: SDL key presses and text input as BIOS key codes,
// each key delivered once.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "cursor_key_codes.h"
#include "platform/display/sdl_keys.h"
#include "platform/keycodes.h"

namespace {

using platform::bios_code_for_key;
using platform::bios_codes_for_text;
using platform::KeyTranslator;

// The key's place on a US keyboard, for the keys whose place matters.
SDL_Scancode us_place(SDL_Keycode sym) {
  // Letters map by their offset from SDLK_a, so SDLK_x, 23 past SDLK_a, gets SDL_SCANCODE_A + 23,
  // the place of X; SDL numbers its letter scancodes in alphabetical order.
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - SDLK_a));
  // Digits 1 to 9 map the same way; 0 needs its own line because SDL's scancodes put 0 after 9,
  // while its key codes put '0' before '1'.
  if (sym >= SDLK_1 && sym <= SDLK_9)
    return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (sym - SDLK_1));
  if (sym == SDLK_0) return SDL_SCANCODE_0;
  if (sym == SDLK_MINUS) return SDL_SCANCODE_MINUS;
  if (sym == SDLK_EQUALS) return SDL_SCANCODE_EQUALS;
  // Any other key gets no place, so a case that needs one passes it to keysym.
  return SDL_SCANCODE_UNKNOWN;
}

// Builds a key press as SDL reports it. The scancode defaults to the US place of sym, and passing
// one lets a case give a key code and a place that disagree, as a non-Latin letter under Alt does.
SDL_Keysym keysym(SDL_Keycode sym, uint16_t mod = KMOD_NONE,
                  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  key.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : us_place(sym);
  return key;
}

struct KeyCase {
  const char* name;
  SDL_Keysym key;
  std::optional<uint16_t> code;  // nothing: left to text input
};

// Expected codes are BIOS words, with the scan code in the high byte and the character in the low
// byte: Enter, 0x1C0D, is scan code 0x1C with character 0x0D. Keys without a character, such as F1
// at 0x3B00, and Alt combinations leave the low byte zero.
TEST(WindowKeys, KeyPressTable) {
  // The non-Latin case takes its Alt code from the scancode, not sym: sym 0x0444 on SDL_SCANCODE_A
  // gives 0x1E00, the same as right Alt+a. Ctrl with right Alt counts as AltGr and is left to
  // text.
  const KeyCase cases[] = {
      {"Enter", keysym(SDLK_RETURN), 0x1C0D},
      {"keypad Enter", keysym(SDLK_KP_ENTER), 0x1C0D},
      {"Esc", keysym(SDLK_ESCAPE), 0x011B},
      {"space", keysym(SDLK_SPACE), 0x3920},
      {"Backspace", keysym(SDLK_BACKSPACE), 0x0E08},
      {"Tab", keysym(SDLK_TAB), 0x0F09},
      {"Shift+Tab", keysym(SDLK_TAB, KMOD_LSHIFT), 0x0F00},
      {"F1", keysym(SDLK_F1), 0x3B00},
      {"F2", keysym(SDLK_F2), 0x3C00},
      {"F10", keysym(SDLK_F10), 0x4400},
      {"F11", keysym(SDLK_F11), 0x8500},
      {"F12", keysym(SDLK_F12), 0x8600},
      {"Shift+F1", keysym(SDLK_F1, KMOD_RSHIFT), 0x5400},
      {"Ctrl+F3", keysym(SDLK_F3, KMOD_LCTRL), 0x6000},
      {"Alt+F10", keysym(SDLK_F10, KMOD_LALT), 0x7100},
      {"Alt+Shift+F12", keysym(SDLK_F12, KMOD_LALT | KMOD_LSHIFT), 0x8C00},
      {"keypad 8 without Num Lock", keysym(SDLK_KP_8), 0x4800},
      {"keypad 8 with Num Lock", keysym(SDLK_KP_8, KMOD_NUM), 0x4838},
      {"keypad point without Num Lock", keysym(SDLK_KP_PERIOD), 0x5300},
      {"keypad 5 without Num Lock", keysym(SDLK_KP_5), std::nullopt},
      {"keypad plus", keysym(SDLK_KP_PLUS), 0x4E2B},
      {"Alt+x", keysym(SDLK_x, KMOD_LALT), 0x2D00},
      {"right Alt+a", keysym(SDLK_a, KMOD_RALT), 0x1E00},
      {"Alt on a non-Latin layout", keysym(0x0444, KMOD_LALT, SDL_SCANCODE_A), 0x1E00},
      {"Alt+1", keysym(SDLK_1, KMOD_LALT), 0x7800},
      {"Alt+0", keysym(SDLK_0, KMOD_LALT), 0x8100},
      {"Alt+=", keysym(SDLK_EQUALS, KMOD_LALT), 0x8300},
      {"Ctrl+c", keysym(SDLK_c, KMOD_LCTRL), 0x2E03},
      {"Ctrl+Break", keysym(SDLK_PAUSE, KMOD_LCTRL), 0x0000},
      {"Pause alone", keysym(SDLK_PAUSE), std::nullopt},
      {"letter: text", keysym(SDLK_a), std::nullopt},
      {"Shift+letter: text", keysym(SDLK_a, KMOD_LSHIFT), std::nullopt},
      {"digit: text", keysym(SDLK_7), std::nullopt},
      {"Ctrl+Alt (AltGr): text", keysym(SDLK_q, KMOD_LCTRL | KMOD_RALT), std::nullopt},
      {"modifier alone", keysym(SDLK_LSHIFT, KMOD_LSHIFT), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bios_code_for_key(c.key), c.code);
  }
}

// The keys and the shared table of expected codes go in the same order, and the static_assert
// keeps the two lists the same length at compile time.
TEST(WindowKeys, CursorKeysWithEachModifier) {
  const SDL_Keycode keys[] = {SDLK_UP,  SDLK_DOWN,   SDLK_LEFT,     SDLK_RIGHT,  SDLK_HOME,
                              SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE};
  static_assert(std::size(keys) == std::size(testing_keys::kCursorKeyCodes));
  for (size_t i = 0; i < std::size(keys); ++i) {
    const auto& want = testing_keys::kCursorKeyCodes[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(bios_code_for_key(keysym(keys[i])), want.plain);
    EXPECT_EQ(bios_code_for_key(keysym(keys[i], KMOD_RSHIFT)), want.shift);
    EXPECT_EQ(bios_code_for_key(keysym(keys[i], KMOD_LCTRL)), want.ctrl);
    EXPECT_EQ(bios_code_for_key(keysym(keys[i], KMOD_RALT)), want.alt);
    // Alt wins over Ctrl, Ctrl over Shift.
    EXPECT_EQ(bios_code_for_key(keysym(keys[i], KMOD_LCTRL | KMOD_LALT)), want.alt);
    EXPECT_EQ(bios_code_for_key(keysym(keys[i], KMOD_LCTRL | KMOD_LSHIFT)), want.ctrl);
  }
}

struct TextCase {
  const char* text;
  std::vector<uint16_t> codes;
};

// ASCII text takes its US scan code with the character below it, so 'd' gives 0x2064. Other
// characters take their code page 437 byte with scan code 0. A character outside that page, or
// cut-short UTF-8, gives nothing.
TEST(WindowKeys, TextInputTable) {
  const TextCase cases[] = {
      {"d", {0x2064}},
      {"D", {0x2044}},
      {"1", {0x0231}},
      {";", {0x273B}},
      {"ab", {0x1E61, 0x3062}},
      {"\xC3\xBC", {0x0081}},  // u umlaut: code page 437, scan code 0
      {"\xC3\x89", {0x0090}},  // E acute
      {"\xC2\xA3", {0x009C}},  // pound sign
      {"\xE2\x82\xAC", {}},    // euro sign: not on the PC
      {"\xFF"
       "a\x80",
       {0x1E61}},        // stray bytes are skipped
      {"\xE2\x82", {}},  // cut short
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint16_t> codes;
    bios_codes_for_text(c.text, codes);
    EXPECT_EQ(codes, c.codes);
  }
}

// ---- whole event streams ----------------------------------------------------------

SDL_Event key_event(Uint32 type, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym = keysym(sym, mod);
  return event;
}
SDL_Event down(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  return key_event(SDL_KEYDOWN, sym, mod);
}
SDL_Event up(SDL_Keycode sym, uint16_t mod = KMOD_NONE) { return key_event(SDL_KEYUP, sym, mod); }
SDL_Event text(const char* typed) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // strncpy stops one byte short of the buffer, and the zeroed event keeps that last byte as the
  // terminator, so a long string is cut rather than left unterminated.
  std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
  return event;
}

struct StreamCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<uint16_t> codes;
};

// SDL reports a key press and then the text it produced. Each pair must give one code, and a code
// taken from the press drops the matching text, so "Alt+letter with text as well" gives only
// 0x2D00. Text with no press before it, as from an input method, still counts.
TEST(WindowKeys, EachKeyArrivesOnce) {
  const StreamCase cases[] = {
      {"letter through text", {down(SDLK_d), text("d"), up(SDLK_d)}, {0x2064}},
      {"shifted letter",
       {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_e, KMOD_LSHIFT), text("E"), up(SDLK_e),
        up(SDLK_LSHIFT)},
       {0x1245}},
      {"Alt+letter with text as well",
       {down(SDLK_LALT, KMOD_LALT), down(SDLK_x, KMOD_LALT), text("x"), up(SDLK_x, KMOD_LALT)},
       {0x2D00}},
      {"space bar gives text as well", {down(SDLK_SPACE), text(" "), up(SDLK_SPACE)}, {0x3920}},
      {"repeated Alt+letter",
       {down(SDLK_x, KMOD_LALT), text("x"), down(SDLK_x, KMOD_LALT), text("x")},
       {0x2D00, 0x2D00}},
      {"letter after Alt+letter",
       {down(SDLK_x, KMOD_LALT), text("x"), up(SDLK_x), down(SDLK_d), text("d")},
       {0x2D00, 0x2064}},
      {"text without a key press (input method)",
       {down(SDLK_F2), up(SDLK_F2), text("\xC3\xA9")},
       {0x3C00, 0x0082}},
      {"releases give nothing", {up(SDLK_F1), up(SDLK_ESCAPE)}, {}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh translator for each case, because it carries state from one event to the next: after
    // Alt+x the following "x" text is dropped, yet a later plain d still arrives.
    KeyTranslator translator;
    std::vector<uint16_t> codes;
    // translate appends to codes, so the expected list is every event's output in order; releases
    // add nothing.
    for (const SDL_Event& event : c.events) translator.translate(event, codes);
    EXPECT_EQ(codes, c.codes);
  }
}

}  // namespace
