// Which display shows the picture of a run that has one.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace platform {

enum class DisplayKind { window, terminal, none };

// The display a watched run gets, and one line for standard error: a note
// when the terminal stands in for a window, or what to do when nothing can
// show the picture (kind none).
struct DisplayChoice {
  DisplayKind kind = DisplayKind::none;
  std::string message;
};

// What this machine offers a run: whether a window opens (and if not, why),
// and whether the terminal display can draw (standard input and output are
// a terminal and the terminal display is built in and its library loads).
struct DisplayOffer {
  bool desktop_named = false;  // DISPLAY or WAYLAND_DISPLAY is set
  bool window = false;
  std::string window_problem;
  bool terminal = false;
  std::string terminal_problem;  // when not, and not for the plain reasons
};

// `forced` is "window", "terminal" or "" (choose: a window where one opens,
// otherwise the terminal, with a note when a window was wanted but failed).
DisplayChoice choose_display(const std::string& forced, const DisplayOffer& offer);

// What the running process offers; looks for a window only when one may
// be chosen.
DisplayOffer display_offer(const std::string& forced);

// The display of a kind; kind none gives a display that never opens.
std::unique_ptr<Display> make_display(DisplayKind kind);

}  // namespace platform
