// The picture in the terminal the program runs in (over SSH, or on a
// machine without a desktop): drawn with block symbols or as an image,
// fitted to the terminal and redrawn when it is resized; keys and mouse
// clicks come from the terminal's input.
#pragma once

#include <memory>

#include "platform/display/display_backend.h"

namespace platform {

// Standard input and output are a terminal.
bool terminal_available();

// The terminal back end; none where the program was built without libchafa
// or the library does not load.
std::unique_ptr<DisplayBackend> make_terminal_backend();

}  // namespace platform
