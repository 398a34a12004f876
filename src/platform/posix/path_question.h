// A path handed to a helper process as plain bytes, with the id of the
// mount expected there (0: none).
#pragma once

#include <limits.h>

#include <cstdint>
#include <string>

namespace platform {

struct PathQuestion {
  char path[PATH_MAX] = {};
  uint32_t mount_id = 0;

  // False for a path too long for any system call to take.
  bool set(const std::string& place, uint32_t id = 0) {
    if (place.size() >= sizeof path) return false;
    place.copy(path, place.size());
    path[place.size()] = '\0';
    mount_id = id;
    return true;
  }
};

}  // namespace platform
