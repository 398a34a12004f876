/*
 * Turns the running kernel's release text into a major.minor pair of bytes: running_kernel_release
 * asks uname for the text, and parse_kernel_release reads its two leading numbers.
 */
#include "platform/linux/kernel_version.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// A decimal number at `at`, moving `at` past it; -1 when there is none.
long read_number(const std::string& text, size_t& at) {
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return -1;
  long value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // Capping at 1000 while reading stops a long digit run from overflowing; to_byte then clamps
    // to 255, so "99999.3" gives 255.3.
    value = std::min(value * 10 + (text[at] - '0'), 1000L);
    ++at;
  }
  return value;
}

uint8_t to_byte(long value) { return static_cast<uint8_t>(std::clamp(value, 0L, 255L)); }

}  // namespace

pc::DosVersion parse_kernel_release(const std::string& release) {
  size_t at = 0;
  long major = read_number(release, at);
  // A major with no dot after it, such as "6" alone, gives 0.0.
  if (major < 0 || at >= release.size() || release[at] != '.') return {0, 0};
  ++at;
  long minor = read_number(release, at);
  if (minor < 0) return {0, 0};
  return {to_byte(major), to_byte(minor)};
}

std::string running_kernel_release() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.release;
}

}  // namespace platform
