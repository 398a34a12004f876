// Inside tmux the terminal picture is drawn with symbols, since tmux drops
// the images its outer terminal could show, unless the user asks for them.
// A user who asks for no colour, or a terminal that has none, gets neither
// colour nor images.
#include "platform/display/image_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<char*> entries(const std::vector<const char*>& names) {
  std::vector<char*> environment;
  for (const char* entry : names) environment.push_back(const_cast<char*>(entry));
  environment.push_back(nullptr);
  return environment;
}

TEST(ImageChoice, SymbolsInsideTmuxUnlessAsked) {
  struct Case {
    std::vector<const char*> environment;
    bool images;
  };
  const Case cases[] = {
      {{"TERM=xterm-kitty"}, true},
      {{"TERM_PROGRAM=WezTerm", "TMUX=/tmp/tmux-0/default,123,0"}, false},
      {{"TERM=xterm-kitty", "TMUX=/tmp/tmux-0/default,123,0"}, false},
      {{"TMUX=/x,1,0", "KIV_TERMINAL_IMAGES=1"}, true},
      {{"TMUX=/x,1,0", "KIV_TERMINAL_IMAGES=0"}, false},
      {{"TMUX="}, true},
      {{"TMUXX=/x,1,0"}, true},
      {{}, true},
  };
  for (const Case& c : cases) {
    std::vector<char*> environment = entries(c.environment);
    EXPECT_EQ(terminal_images_allowed(environment.data()), c.images)
        << (c.environment.empty() ? "" : c.environment.back());
  }
}

TEST(ImageChoice, NoColourAndDumbTerminalsGetTwoColoursAndNoImages) {
  struct Case {
    std::vector<const char*> environment;
    bool colours;
  };
  const Case cases[] = {
      {{"TERM=xterm-256color"}, true},
      {{"TERM=xterm-kitty", "NO_COLOR=1"}, false},
      {{"TERM=xterm-kitty", "NO_COLOR=0"}, false},  // any value counts
      {{"TERM=xterm-kitty", "NO_COLOR="}, true},    // empty counts as unset
      {{"TERM=dumb"}, false},
      {{"TERM=dumb-ish"}, true},
      {{"TERM=dumb", "KIV_TERMINAL_IMAGES=1"}, false},
      {{"NO_COLOR=yes", "TMUX=/x,1,0", "KIV_TERMINAL_IMAGES=1"}, false},
      {{}, true},
  };
  for (const Case& c : cases) {
    std::vector<char*> environment = entries(c.environment);
    const char* last = c.environment.empty() ? "" : c.environment.back();
    EXPECT_EQ(terminal_colours_allowed(environment.data()), c.colours) << last;
    if (!c.colours) EXPECT_FALSE(terminal_images_allowed(environment.data())) << last;
  }
}

}  // namespace
}  // namespace platform
