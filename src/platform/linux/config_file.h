// Where this machine keeps the program's keyword file: the current
// directory, the name in any case, then the user's configuration directory.
#pragma once

#include <string>

namespace platform {

// The places looked in, in order: `working_directory`, then
// `xdg_config_home`/kiv, or `home`/.config/kiv when `xdg_config_home` is
// empty or not absolute.
struct ConfigPlaces {
  std::string working_directory;
  std::string xdg_config_home;
  std::string home;
};

// The places of the running process ($XDG_CONFIG_HOME, $HOME).
ConfigPlaces config_places_of_process();

// The path of the first regular file named `name` (compared without regard
// to ASCII case) in the places; `name` itself when there is none, so that
// opening it fails as before.
std::string find_config_file(const std::string& name, const ConfigPlaces& places);

}  // namespace platform
