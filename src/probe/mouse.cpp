// The mouse driver wrappers (INT 33h).
#include "probe/mouse.h"

#include "platform/pc.h"

namespace kiv {

uint16_t mouse_reset() { return pc::mouse_driver_reset(); }

void mouse_enable() { pc::mouse_driver_enable(); }

void mouse_show() { pc::mouse_driver_show(); }

void mouse_hide() { pc::mouse_driver_hide(); }

// The driver answers CX (horizontal), DX (vertical) and BX (buttons).
void mouse_read(int16_t& x, int16_t& y, int16_t& buttons) {
  const pc::MouseStatus status = pc::mouse_driver_read();
  x = status.x;
  y = status.y;
  buttons = static_cast<int16_t>(status.buttons);
}

}  // namespace kiv
