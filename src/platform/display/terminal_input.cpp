#include "platform/display/terminal_input.h"

#include <array>
#include <limits>

#include "platform/keycodes.h"

namespace platform {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr uint16_t kEscapeCode = 0x011B;
// A sequence longer than this is noise, not a key.
constexpr size_t kMaxSequence = 64;
// decode_csi's answer for bytes that are no control sequence after all.
constexpr size_t kNotASequence = std::numeric_limits<size_t>::max();

// The keys that type no character: the function keys, then the cursor and
// editing keys in the order of CursorKey (their codes in keycodes.h).
enum class Special {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del
};
constexpr int kFunctionKeys = 12;

// Modifier bits as xterm reports them (the parameter minus one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

uint16_t special_code(Special key, int modifiers) {
  const int index = static_cast<int>(key);
  const bool shift = modifiers & kShift;
  const bool ctrl = modifiers & kCtrl;
  const bool alt = modifiers & (kAlt | kMeta);
  if (index < kFunctionKeys) return bios_code_for_function_key(index + 1, shift, ctrl, alt);
  return bios_code_for_cursor_key(static_cast<CursorKey>(index - kFunctionKeys), shift, ctrl, alt);
}

// The xterm modifier parameter (2 = Shift ...) as bits; 0 when absent.
int modifier_bits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// Alt with a character key: the key's scan code and no character; the
// digit row, '-' and '=' have scan codes of their own with Alt.
uint16_t alt_code(unsigned char ch) {
  uint16_t plain = bios_code_for_char(ch);
  if (plain == 0 || ch < 0x20 || ch >= 0x7F) return 0;
  int scan = plain >> 8;
  if (scan >= 0x02 && scan <= 0x0D) scan += 0x76;
  return static_cast<uint16_t>(scan << 8);
}

// Ctrl with a letter or punctuation key: the key's scan code and the
// control character.
uint16_t control_code(unsigned char ch) {
  if (uint16_t code = bios_code_for_char(ch)) return code;
  if (ch >= 0x01 && ch <= 0x1A) {
    uint16_t letter = bios_code_for_char(static_cast<unsigned char>('a' + ch - 1));
    return static_cast<uint16_t>((letter & 0xFF00) | ch);
  }
  switch (ch) {
    case 0x00:
      return 0x0300;  // Ctrl+2 (Ctrl+Space, Ctrl+@)
    case 0x1C:
      return 0x2B1C;  // Ctrl+Backslash
    case 0x1D:
      return 0x1B1D;  // Ctrl+]
    case 0x1E:
      return 0x071E;  // Ctrl+6
    case 0x1F:
      return 0x0C1F;  // Ctrl+-
    default:
      return 0;
  }
}

// The key of ESC [ N ~ (VT220 and rxvt numbering); false for numbers no
// key sends. F13 to F20 are Shift+F3 to Shift+F10 on the consoles that send
// them.
bool tilde_key(int number, Special& key, int& modifiers) {
  switch (number) {
    case 1:
    case 7:
      key = Special::home;
      return true;
    case 2:
      key = Special::insert;
      return true;
    case 3:
      key = Special::del;
      return true;
    case 4:
    case 8:
      key = Special::end;
      return true;
    case 5:
      key = Special::page_up;
      return true;
    case 6:
      key = Special::page_down;
      return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      key = static_cast<Special>(number - 11);
      return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      key = static_cast<Special>(number - 12);
      return true;
    case 23:
      key = Special::f11;
      return true;
    case 24:
      key = Special::f12;
      return true;
    case 25:
    case 26:
      key = static_cast<Special>(number - 23);
      modifiers |= kShift;
      return true;
    case 28:
    case 29:
      key = static_cast<Special>(number - 24);
      modifiers |= kShift;
      return true;
    case 31:
    case 32:
    case 33:
    case 34:
      key = static_cast<Special>(number - 25);
      modifiers |= kShift;
      return true;
    default:
      return false;
  }
}

// The key of a final letter shared by ESC [ and ESC O: arrows, Home, End
// and F1 to F4.
bool letter_key(char final_byte, Special& key) {
  switch (final_byte) {
    case 'A':
      key = Special::up;
      return true;
    case 'B':
      key = Special::down;
      return true;
    case 'C':
      key = Special::right;
      return true;
    case 'D':
      key = Special::left;
      return true;
    case 'H':
      key = Special::home;
      return true;
    case 'F':
      key = Special::end;
      return true;
    case 'P':
      key = Special::f1;
      return true;
    case 'Q':
      key = Special::f2;
      return true;
    case 'R':
      key = Special::f3;
      return true;
    case 'S':
      key = Special::f4;
      return true;
    default:
      return false;
  }
}

// rxvt's arrows with Shift (ESC [ a) and Ctrl (ESC O a).
bool rxvt_arrow(char final_byte, Special& key) {
  if (final_byte < 'a' || final_byte > 'd') return false;
  return letter_key(static_cast<char>(final_byte - 'a' + 'A'), key);
}

void push_key(std::vector<TerminalEvent>& out, uint16_t code) {
  if (code == 0) return;
  TerminalEvent event;
  event.kind = TerminalEvent::Kind::key;
  event.code = code;
  out.push_back(event);
}

size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The code point of a whole UTF-8 sequence; 0 when it is malformed.
uint32_t utf8_code_point(std::string_view bytes) {
  static constexpr std::array<uint8_t, 5> kLeadBits = {0, 0, 0x1F, 0x0F, 0x07};
  uint32_t code_point = static_cast<unsigned char>(bytes[0]) & kLeadBits[bytes.size()];
  for (size_t i = 1; i < bytes.size(); ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) return 0;
    code_point = code_point << 6 | (c & 0x3F);
  }
  return code_point;
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

void TerminalInputDecoder::feed(std::string_view bytes, uint64_t now_ms,
                                std::vector<TerminalEvent>& out) {
  if (bytes.empty()) return;
  // What waited too long is settled before the new bytes can join it.
  flush(now_ms, out);
  pending_.append(bytes);
  last_byte_ms_ = now_ms;
  decode_pending(false, out);
}

void TerminalInputDecoder::flush(uint64_t now_ms, std::vector<TerminalEvent>& out) {
  if (pending_.empty()) return;
  uint64_t wait = pending_.size() <= 2 ? kEscapeWaitMs : kSequenceWaitMs;
  if (now_ms - last_byte_ms_ >= wait) decode_pending(true, out);
}

void TerminalInputDecoder::decode_pending(bool forced, std::vector<TerminalEvent>& out) {
  std::string_view view(pending_);
  size_t pos = 0;
  while (pos < view.size()) {
    size_t used = decode_one(view.substr(pos), forced, out);
    if (used == 0) break;
    pos += used;
  }
  pending_.erase(0, pos);
}

size_t TerminalInputDecoder::decode_one(std::string_view bytes, bool forced,
                                        std::vector<TerminalEvent>& out) {
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) {
    if (bytes.size() == 1) {
      if (!forced) return 0;
      push_key(out, kEscapeCode);
      return 1;
    }
    auto second = static_cast<unsigned char>(bytes[1]);
    if (second == '[' || second == 'O') {
      size_t used = second == '[' ? decode_csi(bytes, out) : decode_ss3(bytes, out);
      if (used == 0 && !forced) return 0;
      if (used != 0 && used != kNotASequence) return used;
      // Cut short: ESC [ or ESC O alone was Alt with that character.
      if (used == 0 && bytes.size() == 2) {
        push_key(out, alt_code(second));
        return 2;
      }
    } else if (uint16_t code = alt_code(second)) {
      push_key(out, code);
      return 2;
    }
    push_key(out, kEscapeCode);
    return 1;
  }
  if (first == 0x7F) {
    push_key(out, 0x0E08);  // the Backspace key sends DEL on most terminals
    return 1;
  }
  if (first < 0x20) {
    push_key(out, control_code(first));
    return 1;
  }
  if (first < 0x80) {
    push_key(out, bios_code_for_char(first));
    return 1;
  }
  // A character beyond ASCII (UTF-8): the code-page byte where the PC has
  // the character, as entered with Alt and the keypad.
  size_t length = utf8_length(first);
  if (bytes.size() < length) return forced ? 1 : 0;  // cut short: the rest is read anew
  if (length == 1) return 1;                         // a stray byte
  uint32_t code_point = utf8_code_point(bytes.substr(0, length));
  if (code_point == 0) return 1;  // malformed: the bytes after the lead are read anew
  push_key(out, bios_code_for_unicode(code_point));
  return length;
}

size_t TerminalInputDecoder::decode_csi(std::string_view bytes, std::vector<TerminalEvent>& out) {
  size_t i = 2;
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (i < bytes.size() && bytes[i] == '[') {
    if (i + 1 >= bytes.size()) return 0;
    char letter = bytes[i + 1];
    if (letter >= 'A' && letter <= 'E')
      push_key(out, special_code(static_cast<Special>(letter - 'A'), 0));
    return i + 2;
  }
  char prefix = 0;
  if (i < bytes.size() &&
      (bytes[i] == '<' || bytes[i] == '?' || bytes[i] == '>' || bytes[i] == '='))
    prefix = bytes[i++];

  std::array<int, 16> values{};
  size_t count = 0;
  int current = -1;  // -1: the parameter was left out
  bool intermediate = false;
  char final_byte = 0;
  for (; i < bytes.size(); ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (is_digit(c)) {
      current = (current < 0 ? 0 : current);
      if (current < 100000) current = current * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      if (count < values.size()) values[count++] = current;
      current = -1;
    } else if (c == '$' && prefix == 0) {
      final_byte = '$';  // rxvt: a key with Shift
      break;
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      final_byte = static_cast<char>(c);
      break;
    } else {
      return kNotASequence;
    }
  }
  if (final_byte == 0) return bytes.size() > kMaxSequence ? bytes.size() : 0;
  if (count < values.size()) values[count++] = current;
  size_t used = i + 1;
  auto value = [&](size_t index, int fallback) {
    return index < count && values[index] >= 0 ? values[index] : fallback;
  };

  if (prefix == '<' && (final_byte == 'M' || final_byte == 'm') && count >= 3) {
    int report = value(0, 0);
    if (report & (64 | 128)) return used;  // the wheel and extra buttons
    static constexpr std::array<uint16_t, 4> kButtonBits = {1, 4, 2, 0};
    uint16_t bit = kButtonBits[static_cast<size_t>(report & 3)];
    if (!(report & 32)) {  // not a motion report
      if (final_byte == 'M')
        buttons_ = static_cast<uint16_t>(buttons_ | bit);
      else
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
    }
    TerminalEvent event;
    event.kind = TerminalEvent::Kind::mouse;
    event.column = value(1, 1);
    event.row = value(2, 1);
    event.buttons = buttons_;
    out.push_back(event);
    return used;
  }
  if (prefix == '?' && final_byte == 'c') {
    TerminalEvent event;
    event.kind = TerminalEvent::Kind::device_attributes;
    for (size_t k = 1; k < count; ++k) event.sixels = event.sixels || values[k] == 4;
    out.push_back(event);
    return used;
  }
  // The sixel image size a terminal allows (xterm's graphics attributes;
  // status 0 is success).
  auto push_size = [&](TerminalEvent::Kind kind, int width, int height) {
    TerminalEvent event;
    event.kind = kind;
    event.width = width;
    event.height = height;
    out.push_back(event);
  };
  if (prefix == '?' && final_byte == 'S') {
    if (count >= 4 && value(0, 0) == 2 && value(1, 1) == 0 && value(2, 0) > 0 && value(3, 0) > 0)
      push_size(TerminalEvent::Kind::sixel_size, value(2, 0), value(3, 0));
    return used;
  }
  if (prefix == 0 && final_byte == 't' && count >= 3 && value(0, 0) == 6) {
    push_size(TerminalEvent::Kind::cell_size, value(2, 0), value(1, 0));
    return used;
  }
  if (prefix != 0 || intermediate) return used;

  int modifiers = modifier_bits(value(1, 1));
  Special key{};
  switch (final_byte) {
    case '~':
    case '^':
    case '$':
    case '@':
      if (final_byte == '^') modifiers |= kCtrl;
      if (final_byte == '$') modifiers |= kShift;
      if (final_byte == '@') modifiers |= kCtrl | kShift;
      if (tilde_key(value(0, 0), key, modifiers)) push_key(out, special_code(key, modifiers));
      return used;
    case 'Z':
      push_key(out, 0x0F00);  // Shift+Tab
      return used;
    default:
      if (letter_key(final_byte, key))
        push_key(out, special_code(key, modifiers));
      else if (rxvt_arrow(final_byte, key))
        push_key(out, special_code(key, kShift));
      return used;
  }
}

size_t TerminalInputDecoder::decode_ss3(std::string_view bytes, std::vector<TerminalEvent>& out) {
  size_t i = 2;
  int parameter = 0;
  while (i < bytes.size() && is_digit(static_cast<unsigned char>(bytes[i])) && i < 6)
    parameter = parameter * 10 + (bytes[i++] - '0');
  if (i >= bytes.size()) return 0;
  auto final_byte = static_cast<unsigned char>(bytes[i]);
  if (final_byte < 0x40 || final_byte > 0x7E) return kNotASequence;
  Special key{};
  if (letter_key(static_cast<char>(final_byte), key)) {
    push_key(out, special_code(key, modifier_bits(parameter)));
  } else if (rxvt_arrow(static_cast<char>(final_byte), key)) {
    push_key(out, special_code(key, kCtrl));
  } else if (final_byte == 'M') {
    push_key(out, 0x1C0D);  // the keypad's Enter
  } else {
    // The keypad in application mode: ESC O j to ESC O y, ESC O X.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final_byte >= 'j' && final_byte <= 'y')
      push_key(out, bios_code_for_char(static_cast<unsigned char>(kKeypad[final_byte - 'j'])));
    else if (final_byte == 'X')
      push_key(out, bios_code_for_char('='));
  }
  return i + 1;
}

}  // namespace platform
