// A file of this Linux machine read whole (the DOS files a host run reads).
#pragma once

#include <optional>
#include <string>

namespace platform {

std::optional<std::string> read_host_file(const char* path);

}  // namespace platform
