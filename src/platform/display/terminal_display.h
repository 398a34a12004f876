// The picture in the terminal the program runs in (over SSH, or on a
// machine without a desktop): drawn with block symbols or as an image,
// fitted to the terminal and redrawn when it is resized; keys and mouse
// clicks come from the terminal's input.
#pragma once

#include <memory>

#include "platform/display/display.h"

namespace platform {

// Standard input and output are a terminal.
bool terminal_available();

// The terminal display; where the program was built without libchafa, a
// display that cannot open.
std::unique_ptr<Display> make_terminal_display();

}  // namespace platform
