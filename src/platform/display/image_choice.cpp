/*
 * Reads the NAME=VALUE entries of an environment array to decide whether the terminal display may
 * use colour and images; images need colour first.
 */
#include "platform/display/image_choice.h"

#include <cstring>

namespace platform {
namespace {

const char* value_of(char** environment, const char* name) {
  size_t length = std::strlen(name);
  for (char** entry = environment; entry && *entry; ++entry)
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return *entry + length + 1;
  return nullptr;
}

}  // namespace

bool terminal_colours_allowed(char** environment) {
  const char* no_colour = value_of(environment, "NO_COLOR");
  // An empty NO_COLOR leaves colour on.
  if (no_colour && *no_colour) return false;
  const char* term = value_of(environment, "TERM");
  return !(term && std::strcmp(term, "dumb") == 0);
}

bool terminal_images_allowed(char** environment) {
  if (!terminal_colours_allowed(environment)) return false;
  const char* asked = value_of(environment, "KIV_TERMINAL_IMAGES");
  if (asked && std::strcmp(asked, "1") == 0) return true;
  const char* tmux = value_of(environment, "TMUX");
  return !(tmux && *tmux);
}

}  // namespace platform
