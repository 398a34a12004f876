// A file of this Linux machine read whole (the DOS files a host run reads):
// only a regular file of at most 1 MB, opened without blocking.
#pragma once

#include <optional>
#include <string>

namespace platform {

std::optional<std::string> read_host_file(const char* path);

}  // namespace platform
