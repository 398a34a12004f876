// Machine profiles by file or by the name of an installed one.
#pragma once

#include <string>

namespace platform {

// `name` itself when it is a file; else, for a bare name ("486dx" or
// "486dx.toml"), the installed profile of that name when there is one;
// else `name` unchanged, for the profile reader to refuse.
std::string find_machine_profile(const std::string& name, const std::string& installed_dir);

}  // namespace platform
