// The places a run's start touches (the working directory, the home and
// configuration directories, the profile, input, trace and snapshot files),
// each reached within the time limit the drives have: a path on a mount
// that never answers is named on stderr instead of holding up the start.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "harness/options.h"

namespace harness {

struct StartPlace {
  std::string what;  // "the working directory", "the trace", ...
  std::string path;  // asked with stat(); empty: not touched in this run
};

// The places a run with these options touches before the program starts.
std::vector<StartPlace> start_places(const HarnessOptions& options);

// This home's working directory ("." when it cannot be named) and the
// directory where the host's keyword file is looked for (empty: none).
std::string working_directory();
std::string configuration_directory();

// The first place that does not answer within `limit` (each), as the line
// to print; empty when every place answered, whether or not it exists.
std::string unanswering_place(const std::vector<StartPlace>& places,
                              std::chrono::milliseconds limit);
// The line that names a place that did not answer within `limit`.
std::string unanswered_line(const StartPlace& place, std::chrono::milliseconds limit);

}  // namespace harness
