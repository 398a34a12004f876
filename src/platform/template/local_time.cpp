// The template home keeps no calendar: every time is midnight of Tuesday,
// 1 January 1980, the first day a DOS clock can show.
#include "platform/local_time.h"

namespace platform {

pc::LocalTime to_local_time(std::time_t t) {
  (void)t;
  return {1980, 0, 1, 2, 0, 0, 0};
}

}  // namespace platform
