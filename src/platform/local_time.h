// Calendar time as the machines hand it to the program.
#pragma once

#include <ctime>

#include "platform/pc.h"

namespace platform {

// `t` converted to this machine's local time.
pc::LocalTime to_local_time(std::time_t t);

}  // namespace platform
