/*
 * Builds the places a run's start reaches, each with the phrase naming it, and the line printed
 * for one that does not answer.
 */
#include "harness/start_paths.h"
#include "platform/whole_file.h"

namespace harness {

std::vector<StartPlace> start_places(const HarnessOptions& options) {
  std::vector<StartPlace> places;
  // The host's drive list asks no file of these: it is the tool to find
  // the mount that hangs.
  const bool host_run = options.machine_file.empty();
  // A host run that only lists drives touches neither the working nor the configuration directory.
  if (!(host_run && options.list_drives))
    places.push_back({"the working directory", working_directory()});
  if (host_run && !options.list_drives)
    places.push_back({"the configuration directory", configuration_directory()});
  // Pushed even when empty; empty paths are skipped when the places are asked.
  places.push_back({"the machine profile", options.machine_file});
  for (const std::string& file : options.input_files) places.push_back({"the input file", file});
  if (!options.trace_file.empty())
    places.push_back({"the trace's directory", platform::directory_of_file(options.trace_file)});
  if (!options.snapshot_file.empty() && options.snapshot_file != "-")
    places.push_back(
        {"the snapshot's directory", platform::directory_of_file(options.snapshot_file)});
  return places;
}

std::string unanswered_line(const StartPlace& place, std::chrono::milliseconds limit) {
  // Whole seconds, truncated: 2000 ms gives 2 s, and 1500 ms gives 1 s.
  return "kiv: " + place.what + " " + place.path + " does not answer (waited " +
         std::to_string(limit.count() / 1000) + " s)";
}

}  // namespace harness
