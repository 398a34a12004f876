// Machine profiles by file or by the name of an installed one.
#pragma once

#include <string>

namespace harness {

// The profiles installed beside the program: <prefix>/share/kiv/machines
// for a program in <prefix>/bin.
std::string installed_profiles_dir();

// `name` itself when it is a file; else, for a bare name ("486dx" or
// "486dx.toml"), the installed profile of that name when there is one;
// else `name` unchanged, for the profile reader to refuse.
std::string find_machine_profile(const std::string& name, const std::string& installed_dir);

}  // namespace harness
