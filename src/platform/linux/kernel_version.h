// The running kernel's version, which the host gives as its DOS version.
#pragma once

#include <string>

#include "platform/pc.h"

namespace platform {

// The major and minor numbers of a kernel release ("6.1.0-13-amd64" gives
// 6 and 1), each cut to a byte; 0.0 for a text that does not start with them.
pc::DosVersion parse_kernel_release(const std::string& release);

// The release of the running kernel (uname).
std::string running_kernel_release();

}  // namespace platform
