// Which display shows the picture of a run that has one.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace platform {

// `forced` is "window", "terminal" or "" (choose: a window where a desktop
// is available, otherwise the terminal when standard input and output are a
// terminal, otherwise a display that cannot open, so that graphics mode
// cannot be entered).
std::unique_ptr<Display> choose_display(const std::string& forced);

}  // namespace platform
