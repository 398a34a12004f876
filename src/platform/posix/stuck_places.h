// Places whose last call into the filesystem missed its time limit: the
// child left behind there is still running. Until it ends, the place gives
// up at once, so that no more children pile up on a dead mount and no second
// wait is paid; once it has ended (it is then reaped), the place is asked
// again as usual.
#pragma once

#include <map>
#include <string>

#include "platform/posix/forked_call.h"

namespace platform {

class StuckPlaces {
 public:
  // True while the child left behind at `place` is still running.
  bool stuck(const std::string& place) const {
    auto found = children_.find(place);
    if (found == children_.end()) return false;
    if (!pending_child_ended(found->second)) return true;
    children_.erase(found);  // it came back: the place may answer again
    return false;
  }
  // `child` missed its limit at `place` and is left behind.
  void leave(const std::string& place, const PendingChild& child) { children_[place] = child; }

 private:
  // Reaping an ended child changes nothing a caller can see.
  mutable std::map<std::string, PendingChild> children_;
};

}  // namespace platform
