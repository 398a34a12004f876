// The DRIVE of the DOS command line on this host: a letter as DOS takes
// it, or a path standing for the drive that holds it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/linux/drive_map.h"

namespace platform {

// True when the argument is a path (it starts with /, . or ~).
bool is_path_argument(const std::string& argument);

// The argument to hand the program: a letter of a drive in `drives`
// unchanged, a path as the letter of the drive that holds it. Nothing, with
// `error` saying why, when it names no drive. `home` stands for a lone ~;
// finding a path's place waits at most `limit` (a hung mount).
std::optional<std::string> host_drive_argument(const std::string& argument, const DriveMap& drives,
                                               const std::string& home,
                                               std::chrono::milliseconds limit, std::string& error);

}  // namespace platform
