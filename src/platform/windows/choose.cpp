/*
 * Picks the display on Windows. display_offer checks whether a desktop window can be made,
 * choose_display turns that offer and any forced --display into a kind or an error line, and
 * make_display builds the chosen kind.
 */
#include "platform/display/choose.h"

#include "platform/display/shown_display.h"
#include "platform/windows/gdi_window.h"

namespace platform {

// Windows always has its desktop, and the console is no place for the picture.
DisplayChoice choose_display(const std::string& forced, const DisplayOffer& offer) {
  if (forced == "terminal")
    return {DisplayKind::none, "kiv: this kiv draws in a window only; leave out --display"};
  if (offer.window) return {DisplayKind::window, ""};
  return {DisplayKind::none, "kiv: cannot open a window: " + offer.window_problem +
                                 "; write a picture with --snapshot FILE"};
}

DisplayOffer display_offer(const std::string& forced) {
  DisplayOffer offer;
  // A forced terminal skips the desktop check and leaves the offer empty, since choose_display
  // refuses it anyway.
  if (forced == "terminal") return offer;
  offer.desktop_named = true;
  offer.window = gdi_window_can_open(offer.window_problem);
  return offer;
}

std::unique_ptr<Display> make_display(DisplayKind kind) {
  if (kind == DisplayKind::window) return std::make_unique<ShownDisplay>(make_gdi_window());
  return std::make_unique<NoDisplay>();
}

}  // namespace platform
