// Text between the program's UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <string>

namespace platform {

std::wstring wide_text(const std::string& utf8);
std::string utf8_text(const std::wstring& wide);

}  // namespace platform
