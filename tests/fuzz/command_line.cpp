// The command line: arguments separated by NUL bytes, read by the run
// harness, and those it passes on read by the program as its DOS command
// line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/run_state.h"
#include "control/settings.h"
#include "harness/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"kiv"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  std::string error;
  auto options = harness::parse_options(static_cast<int>(argv.size()), argv.data(), error);
  if (!options) return 0;
  std::vector<const char*> dos{"C:\\KIV\\KIV.EXE"};
  for (const std::string& a : options->dos_arguments) dos.push_back(a.c_str());
  kiv::the_run = kiv::run_state{};
  kiv::read_command_line(static_cast<int>(dos.size()), dos.data());
  return 0;
}
