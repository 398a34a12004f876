// The picture in a Win32 window: the 8-bit framebuffer drawn with its
// palette by GDI (StretchDIBits), scaled to the window with the aspect
// kept; keys and mouse reported as on Linux.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display_backend.h"

namespace platform {

// True when a window can be made here; otherwise `problem` says why.
bool gdi_window_can_open(std::string& problem);

// The window back end, shown through ShownDisplay like the Linux displays.
std::unique_ptr<DisplayBackend> make_gdi_window();

}  // namespace platform
