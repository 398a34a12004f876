// The Windows console has no wcwidth nor per-thread locales: names are
// checked as UTF-8 the way titles are, and every character counts as one
// column.
#include "harness/terminal_text.h"

#include "platform/plain_text.h"

namespace harness {

std::string terminal_safe(const std::string& text) { return platform::title_text(text); }

size_t display_width(const std::string& text) {
  size_t width = 0;
  for (size_t at = 0; at < text.size(); ++width) {
    uint32_t code = 0;
    size_t length = platform::utf8_sequence(text, at, code);
    at += length ? length : 1;
  }
  return width;
}

}  // namespace harness
