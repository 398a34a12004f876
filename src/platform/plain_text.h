// Names from the system (mount points, processor names) made safe to show:
// on the PC's screen in its 8-bit fonts, and in a window's or terminal's
// title, where a control character could end the title early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Printable ASCII only: each other character (a whole UTF-8 sequence, or a
// byte that is none) becomes one '?'.
std::string ascii_text(const std::string& text);

// Valid UTF-8 without control characters: each control character and each
// byte that is not part of a valid sequence becomes '?'.
std::string title_text(const std::string& text);

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when
// the bytes there are no valid sequence.
size_t utf8_sequence(const std::string& text, size_t at, uint32_t& code);

}  // namespace platform
