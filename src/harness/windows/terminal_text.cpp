// The Windows console has no wcwidth nor per-thread locales: the names are
// decoded as UTF-8 here, control characters and C1 codes are refused, and
// every character counts as one column.
#include "harness/terminal_text.h"

#include <cstdint>

namespace harness {
namespace {

// The length of the valid UTF-8 character at `at` and its code, or 0.
size_t utf8_character(const std::string& text, size_t at, uint32_t& code) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (length == 0 || at + length > text.size()) return 0;
  code = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

template <typename Step>
void each_character(const std::string& text, Step step) {
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    size_t length = utf8_character(text, at, code);
    bool printable = length != 0 && code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0);
    step(printable, text.substr(at, length ? length : 1));
    at += length ? length : 1;
  }
}

}  // namespace

std::string terminal_safe(const std::string& text) {
  std::string shown;
  each_character(text, [&](bool printable, const std::string& bytes) {
    shown += printable ? bytes : std::string("?");
  });
  return shown;
}

size_t display_width(const std::string& text) {
  size_t width = 0;
  each_character(text, [&](bool, const std::string&) { ++width; });
  return width;
}

}  // namespace harness
