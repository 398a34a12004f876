// How deep a TOML text nests, measured before the parser sees it. Every way
// TOML opens a level counts: each part of a dotted key (in a [header], an
// [[array of tables]], a key/value line or an inline table), each array and
// each inline table.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "line N: nested deeper than `limit` levels" for the first place `text`
// goes deeper than `limit`, or "" when it never does. Text the parser will
// refuse anyway (a key with no value, a stray character) ends the scan of
// its statement, never with a level missed that the parser would build.
std::string nesting_problem(std::string_view text, int limit);

}  // namespace platform
