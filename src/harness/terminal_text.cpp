#include "harness/terminal_text.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

namespace harness {
namespace {

// Runs `step` for each character of `text` decoded as UTF-8, whatever the
// program's locale: the character (or WEOF for a byte that starts no
// valid character) and its bytes. ASCII is its own code: the UTF-8 locale
// is loaded only for a text that has more.
template <typename Step>
void each_character(const std::string& text, Step step) {
  locale_t before = nullptr;
  mbstate_t state{};
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte != 0 && byte < 0x80) {
      step(static_cast<wint_t>(byte), text.substr(at, 1));
      ++at;
      continue;
    }
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (!before && utf8) before = uselocale(utf8);
    wchar_t ch = 0;
    const size_t length = mbrtowc(&ch, text.data() + at, text.size() - at, &state);
    if (length == 0 || length > text.size() - at) {  // NUL, invalid or cut short
      state = mbstate_t{};
      step(static_cast<wint_t>(WEOF), text.substr(at, 1));
      ++at;
      continue;
    }
    step(static_cast<wint_t>(ch), text.substr(at, length));
    at += length;
  }
  if (before) uselocale(before);
}

bool printable(wint_t ch) {
  if (ch == WEOF) return false;
  if (ch < 0x80) return ch >= 0x20 && ch != 0x7F;
  return iswprint(ch) != 0;
}

}  // namespace

std::string terminal_safe(const std::string& text) {
  std::string shown;
  each_character(text, [&](wint_t ch, const std::string& bytes) {
    shown += printable(ch) ? bytes : std::string("?");
  });
  return shown;
}

size_t display_width(const std::string& text) {
  size_t width = 0;
  each_character(text, [&](wint_t ch, const std::string&) {
    // Every ASCII character, a control one too, and every byte that starts
    // no character takes one column.
    const int columns = ch == WEOF || ch < 0x80 ? 1 : wcwidth(static_cast<wchar_t>(ch));
    width += columns < 0 ? 1 : static_cast<size_t>(columns);
  });
  return width;
}

}  // namespace harness
