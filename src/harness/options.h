// The run harness's own options (-h, -V and those beginning with --);
// everything else is the DOS command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct HarnessOptions {
  std::string machine_file;
  std::vector<std::string> input_files;
  bool headless = false;
  uint64_t until_ms = 24ull * 3600 * 1000;
  std::string trace_file;
  std::string snapshot_file;
  std::string display;  // "", "window", "terminal"
  bool help = false;
  bool version = false;
  bool list_drives = false;                // --drives: the drive list instead of the picture
  bool json = false;                       // the drive list as JSON
  std::vector<std::string> dos_arguments;  // without the program path
};

// Parse the command line as getopt_long does: options may stand anywhere,
// "--name=value" and "--name value" both work, names may be shortened while
// they stay unique, and "--" ends the options. On a bad option `error` says
// what is wrong.
std::optional<HarnessOptions> parse_options(int argc, const char* const* argv, std::string& error);

// The text of --help.
const char* usage_text();

}  // namespace harness
