/*
 * Converts text between UTF-8 and UTF-16 with the Windows API in two passes: the first call, with
 * no buffer, returns the length needed, the string is sized to it, and the second call fills it.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

namespace platform {

std::wstring wide_text(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The length is passed explicitly, so no terminator is counted or written; if the conversion
  // fails, n is 0 and an empty string comes back.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string utf8_text(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace platform
