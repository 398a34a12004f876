// The mouse driver wrappers.
#pragma once

#include <cstdint>

namespace kiv {

uint16_t mouse_reset();  // FFFFh when a driver is installed, 0 when not
void mouse_enable();
void mouse_show();
void mouse_hide();
// Horizontal position, vertical position, button bits.
void mouse_read(int16_t& x, int16_t& y, int16_t& buttons);

}  // namespace kiv
