// Which display a watched run gets from what the machine offers, and the
// one line it says about it.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/choose.h"

namespace platform {
namespace {

// Each case hands choose_display a forced kind, where empty lets it choose, and an offer. It then
// checks the kind and that the message holds the given fragment on one line.
TEST(DisplayChoice, FromWhatTheMachineOffers) {
  const DisplayOffer nothing{false, false, "neither DISPLAY nor WAYLAND_DISPLAY is set", false, ""};
  const DisplayOffer terminal_only{false, false, "neither DISPLAY nor WAYLAND_DISPLAY is set", true,
                                   ""};
  const DisplayOffer stale_in_terminal{true, false, "DISPLAY=:9 cannot be used", true, ""};
  const DisplayOffer stale_alone{true, false, "DISPLAY=:9 cannot be used", false, ""};
  // Both leading flags true and an empty reason: the only offer from which these cases expect a
  // window.
  const DisplayOffer desktop{true, true, "", true, ""};
  // A terminal, but the library that draws in it did not load.
  const DisplayOffer no_library{false, false, "neither DISPLAY nor WAYLAND_DISPLAY is set", false,
                                "libchafa cannot be loaded (no such file)"};
  struct Case {
    const char* name;
    std::string forced;
    DisplayOffer offer;
    DisplayKind kind;
    std::string message_holds;  // empty: no message at all
  };
  // A forced kind that the offer can meet wins, so "terminal" on desktop gives a terminal. One it
  // cannot meet gives none and a message saying why, never a fallback to the other kind.
  const Case cases[] = {
      {"desktop", "", desktop, DisplayKind::window, ""},
      {"terminal without desktop", "", terminal_only, DisplayKind::terminal, ""},
      {"stale desktop in a terminal", "", stale_in_terminal, DisplayKind::terminal,
       "cannot open a window (DISPLAY=:9 cannot be used); drawing in the terminal"},
      {"stale desktop, no terminal", "", stale_alone, DisplayKind::none, "DISPLAY=:9"},
      {"nothing", "", nothing, DisplayKind::none, "--snapshot"},
      {"terminal asked for", "terminal", desktop, DisplayKind::terminal, ""},
      {"terminal asked for, none", "terminal", stale_alone, DisplayKind::none, "not a terminal"},
      {"window asked for", "window", desktop, DisplayKind::window, ""},
      {"window asked for, stale", "window", stale_in_terminal, DisplayKind::none,
       "cannot open a window: DISPLAY=:9"},
      {"terminal asked for, no library", "terminal", no_library, DisplayKind::none,
       "cannot draw in the terminal: libchafa cannot be loaded"},
      {"no window, no library", "", no_library, DisplayKind::none,
       "and libchafa cannot be loaded (no such file); set DISPLAY"},
  };
  for (const Case& c : cases) {
    DisplayChoice choice = choose_display(c.forced, c.offer);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    // Fragments are found anywhere in the message, so a case pins only the words it cares about;
    // an empty fragment demands an exactly empty message.
    if (c.message_holds.empty()) {
      EXPECT_EQ(choice.message, "") << c.name;
    } else {
      EXPECT_NE(choice.message.find(c.message_holds), std::string::npos)
          << c.name << ": " << choice.message;
      // Every message has to fit on one line, so a newline anywhere fails the case.
      EXPECT_EQ(choice.message.find('\n'), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform
