/*
 * Decides how a run shows its picture: display_offer gathers what the machine offers, asking the
 * desktop and loading libchafa only when they may be chosen; choose_display picks a kind and a
 * line for standard error from that offer, and make_display builds the back end or a display that
 * never opens.
 */
#include "platform/display/choose.h"

#ifdef KIV_HAVE_CHAFA
#include "platform/display/chafa_library.h"
#endif

#include "platform/display/shown_display.h"
#include "platform/display/terminal_display.h"
#include "platform/display/window.h"

namespace platform {
namespace {

constexpr const char* kWhatToDo =
    "set DISPLAY to a desktop, run kiv in a terminal, or write a picture with --snapshot FILE";

#ifdef KIV_HAVE_CHAFA
constexpr bool kTerminalBuiltIn = true;
#else
constexpr bool kTerminalBuiltIn = false;
#endif

std::string terminal_problem(const DisplayOffer& offer) {
  if (!offer.terminal_problem.empty()) return offer.terminal_problem;
  return kTerminalBuiltIn ? "standard input and output are not a terminal"
                          : "this kiv was built without the terminal display";
}

// libchafa is loaded only where the terminal display may be chosen, so that
// a window run never maps it.
void check_terminal_library(DisplayOffer& offer) {
#ifdef KIV_HAVE_CHAFA
  if (!offer.terminal) return;
  const char* why = nullptr;
  if (chafa_library(&why)) return;
  // A terminal whose library cannot load counts as no terminal, and the loader's reason replaces
  // the generic one.
  offer.terminal = false;
  offer.terminal_problem = std::string("libchafa cannot be loaded (") +
                           (why ? why : "no reason given") + "); install libchafa0";
#else
  (void)offer;
#endif
}

}  // namespace

DisplayChoice choose_display(const std::string& forced, const DisplayOffer& offer) {
  if (forced == "terminal") {
    // A forced terminal never falls back to a window, even when one would open.
    if (offer.terminal) return {DisplayKind::terminal, ""};
    return {DisplayKind::none, "kiv: cannot draw in the terminal: " + terminal_problem(offer)};
  }
  if (offer.window) return {DisplayKind::window, ""};
  if (forced == "window")
    return {DisplayKind::none, "kiv: cannot open a window: " + offer.window_problem +
                                   "; set DISPLAY to a desktop or use --display terminal"};
  if (offer.terminal) {
    // Without any desktop named the terminal is the plain choice; a named
    // desktop that fails (a stale DISPLAY, say) is worth a word.
    if (!offer.desktop_named) return {DisplayKind::terminal, ""};
    // For example, DISPLAY is set but the server refuses: desktop_named is true, so the terminal
    // is used with a note.
    return {DisplayKind::terminal,
            "kiv: cannot open a window (" + offer.window_problem + "); drawing in the terminal"};
  }
  return {DisplayKind::none, "kiv: nothing can show the picture: no window (" +
                                 offer.window_problem + ") and " + terminal_problem(offer) + "; " +
                                 kWhatToDo};
}

DisplayOffer display_offer(const std::string& forced) {
  DisplayOffer offer;
  offer.terminal = kTerminalBuiltIn && terminal_available();
  // With the terminal forced the desktop is never asked, so window_problem stays empty.
  if (forced == "terminal") {
    check_terminal_library(offer);
    return offer;
  }
  offer.desktop_named = desktop_available();
  offer.window = window_can_open(offer.window_problem);
  // When the window opens the library stays unloaded; offer.terminal may then be true unchecked,
  // which choose_display never acts on because it takes the window first.
  if (!offer.window) check_terminal_library(offer);
  return offer;
}

// The back ends, by kind: a new display is one more line here.
struct BackendEntry {
  DisplayKind kind;
  std::unique_ptr<DisplayBackend> (*make)();
};
constexpr BackendEntry kBackends[] = {
    {DisplayKind::window, make_window_backend},
    {DisplayKind::terminal, make_terminal_backend},
};

std::unique_ptr<Display> make_display(DisplayKind kind) {
  for (const BackendEntry& entry : kBackends) {
    if (entry.kind != kind) continue;
    // A factory that returns nullptr passes on to later entries of the same kind, then to
    // NoDisplay.
    if (std::unique_ptr<DisplayBackend> backend = entry.make())
      return std::make_unique<ShownDisplay>(std::move(backend));
  }
  return std::make_unique<NoDisplay>();
}

}  // namespace platform
