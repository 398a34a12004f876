#include "platform/display/choose.h"

#include "platform/display/terminal_display.h"
#include "platform/display/window.h"

namespace platform {
namespace {

// The display for a run in a terminal.
std::unique_ptr<Display> terminal_display() { return make_terminal_display(); }

// A run without a desktop shows its picture in the terminal when standard
// input and output are one.
bool terminal_chosen_by_default() { return terminal_available(); }

}  // namespace

std::unique_ptr<Display> choose_display(const std::string& forced) {
  if (forced == "window") return std::make_unique<WindowDisplay>();
  if (forced == "terminal") return terminal_display();
  if (desktop_available()) return std::make_unique<WindowDisplay>();
  if (terminal_chosen_by_default()) return terminal_display();
  return std::make_unique<NoDisplay>();
}

}  // namespace platform
