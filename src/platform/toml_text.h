// The text of a TOML file the run is given, checked before the parser sees
// it: a small regular file (small_file.h), nesting no deeper than any of
// our files needs, and nothing outside strings and comments the parser
// cannot classify.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Deeper nesting of arrays and tables than any profile or input file needs;
// the parser's own recursion is never put to the test.
constexpr int kMaxTomlNesting = 32;

// Why `text` must not be given to the TOML parser, or "" when it may be:
// arrays and tables nested deeper than kMaxTomlNesting, or a non-ASCII
// character outside strings and comments (never valid TOML there, and one
// the parser's whitespace test cannot classify without undefined behaviour).
std::string refused_before_parsing(std::string_view text);

// The text of the file at `path`, or nothing with `error` one line naming
// the file and the problem.
std::optional<std::string> read_toml_text(const std::string& path, std::string& error);

}  // namespace platform
