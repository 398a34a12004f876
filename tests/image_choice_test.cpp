// Inside tmux the terminal picture is drawn with symbols, since tmux drops
// the images its outer terminal could show, unless the user asks for them.
#include "platform/display/image_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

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
    std::vector<char*> environment;
    for (const char* entry : c.environment) environment.push_back(const_cast<char*>(entry));
    environment.push_back(nullptr);
    EXPECT_EQ(terminal_images_allowed(environment.data()), c.images)
        << (c.environment.empty() ? "" : c.environment.back());
  }
}

}  // namespace
}  // namespace platform
