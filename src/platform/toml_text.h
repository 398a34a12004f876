// The text of a TOML file the run is given, checked before the parser sees
// it: a small regular file (small_file.h) of ASCII text, nesting no deeper
// than any of our files needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Deeper nesting of arrays and tables, by any of TOML's ways to nest
// (toml_nesting.h), than any profile or input file needs: the parser's own
// recursion is never put to the test.
constexpr int kMaxTomlNesting = 32;

// Why `text` must not be given to the TOML parser, or "" when it may be: a
// byte that is not ASCII (the parser's whitespace test has undefined
// behaviour for some characters, and none of our files needs any), or
// nesting deeper than kMaxTomlNesting, each with the line it is on.
std::string refused_before_parsing(std::string_view text);

// The text of the file at `path`, or nothing with `error` one line naming
// the file and the problem.
std::optional<std::string> read_toml_text(const std::string& path, std::string& error);

}  // namespace platform
