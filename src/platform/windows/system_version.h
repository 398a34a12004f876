// The running system's name and version: Windows as RtlGetVersion gives it
// (no manifest can make it lie), or Wine when the program runs under Wine.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace platform {

// Major and minor version, each cut to a byte ("10.0" gives 10 and 0).
pc::DosVersion windows_version();
// "Windows 10.0" or "Wine 8.0".
std::string windows_system_name();
// The bytes of memory the running program occupies (its working set).
uint64_t process_working_set();

}  // namespace platform
