/*
 * Decodes UTF-8 one sequence at a time: ascii_text keeps only printable single-byte characters,
 * title_text keeps every valid sequence that is not a control character, and both put one '?' for
 * each other sequence or stray byte.
 */
#include "platform/plain_text.h"

#include <cstdint>

namespace platform {
namespace {

// C0 controls, DEL and the C1 range up to U+009F all count as control characters.
bool is_control(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

size_t utf8_sequence(const std::string& text, size_t at, uint32_t& code) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // 0x7F >> length masks the lead byte's payload bits: length 3 gives 0x0F, so lead 0xE2 starts
  // the code at 2.
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // No overlong forms, surrogates or code points past U+10FFFF.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

std::string ascii_text(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    size_t length = utf8_sequence(text, at, code);
    out += length == 1 && !is_control(code) ? text[at] : '?';
    // A byte that starts no valid sequence is passed over alone, so decoding resumes at the very
    // next byte.
    at += length ? length : 1;
  }
  return out;
}

std::string title_text(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    size_t length = utf8_sequence(text, at, code);
    if (length && !is_control(code))
      out.append(text, at, length);
    else
      out += '?';
    at += length ? length : 1;
  }
  return out;
}

}  // namespace platform
