// Machine profiles by file or by the name of a shipped one.
#pragma once

#include <string>
#include <vector>

namespace harness {

// The folders of the shipped profiles, the first one first:
// <prefix>/share/kiv/machines for a program installed in <prefix>/bin, and
// <build>/machines for the program in its build tree.
std::vector<std::string> shipped_profile_dirs();

// `name` itself when it is a file; else, for a bare name ("486dx" or
// "486dx.toml"), the shipped profile of that name in the first of `dirs`
// that has one; else `name` unchanged, for the profile reader to refuse.
std::string find_machine_profile(const std::string& name, const std::vector<std::string>& dirs);

// When `name` is a bare name that is neither anything on disk nor a shipped
// profile: a line saying so that names the shipped ones. Else "".
std::string unknown_profile_problem(const std::string& name, const std::vector<std::string>& dirs);

}  // namespace harness
