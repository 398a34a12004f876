// This system's own machine, as the home the program is built for makes it
// (src/harness/<home>/home.cpp): the Linux host or Windows. The rest of the
// harness sees only a Machine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/drive_list.h"
#include "platform/machine.h"

namespace platform {

// The machine of a run without --machine; `mouse` when a display will
// deliver the pointer's events.
std::unique_ptr<Machine> make_home_machine(bool mouse);

// The DRIVE of the DOS command line on this system: a letter of one of its
// drives unchanged, a path as the letter of the drive that holds it; nothing,
// with `error` saying why, when it names no drive.
std::optional<std::string> home_drive_argument(const Machine& home, const std::string& argument,
                                               std::string& error);

// What the system says each of its drive letters is.
std::vector<DriveDescription> describe_home_drives(const Machine& home);

// Where the machine profiles installed with the program are.
std::string installed_profiles_dir();

}  // namespace platform
