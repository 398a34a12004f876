// Names from the system (mount points, filesystem types) as they may be
// written to a terminal: a directory name can hold any byte but '/' and NUL,
// escape sequences included, and whoever lists the drives must not have them
// run in their terminal.
#pragma once

#include <cstddef>
#include <string>

namespace harness {

// `text` with each character that cannot be printed (control characters,
// C1 codes, bytes that are no UTF-8) as "?", as df shows such names.
// Printable UTF-8 is kept.
std::string terminal_safe(const std::string& text);

// The number of terminal columns a text made by terminal_safe takes: wide
// characters take two, combining marks none.
size_t display_width(const std::string& text);

}  // namespace harness
