// The picture in a desktop window, written straight into the window's
// pixels through SDL2 (loaded when the window opens); the window's keyboard
// and mouse are the PC's.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display_backend.h"

namespace platform {

// True when the environment names a desktop to open windows on (X11 or
// Wayland).
bool desktop_available();

// True when a window can be opened now: a desktop is named and answers.
// Otherwise `why` says what is wrong, in a few words.
bool window_can_open(std::string& why);

// The window back end: opens the window titled "KIV" at the largest whole
// scale that fits the desktop; fails without a desktop or when SDL would
// only draw off screen.
std::unique_ptr<DisplayBackend> make_window_backend();

}  // namespace platform
