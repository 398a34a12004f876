#include "harness/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace harness {
namespace {

// Codes of the long options that have no short form.
enum LongOnly : int {
  kMachine = 256,
  kInput,
  kHeadless,
  kUntil,
  kTrace,
  kSnapshot,
  kDisplay,
  kDrives,
  kJson,
};

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"machine", required_argument, nullptr, kMachine},
    {"input", required_argument, nullptr, kInput},
    {"headless", no_argument, nullptr, kHeadless},
    {"until", required_argument, nullptr, kUntil},
    {"trace", required_argument, nullptr, kTrace},
    {"snapshot", required_argument, nullptr, kSnapshot},
    {"display", required_argument, nullptr, kDisplay},
    {"drives", no_argument, nullptr, kDrives},
    {"json", no_argument, nullptr, kJson},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it, for messages.
std::string written(const char* arg) {
  std::string text = arg ? arg : "";
  size_t equals = text.find('=');
  return equals == std::string::npos ? text : text.substr(0, equals);
}

bool parse_until(const char* text, uint64_t& ms) {
  std::string value = text;
  char* end = nullptr;
  errno = 0;
  unsigned long long parsed = std::strtoull(value.c_str(), &end, 10);
  if (value.empty() || *end || errno || value[0] == '-' || value[0] == '+') return false;
  ms = parsed;
  return true;
}

// Apply one recognised option; false with `error` set when its value is bad.
bool apply(int code, const char* value, HarnessOptions& options, std::string& error) {
  switch (code) {
    case 'h':
      options.help = true;
      return true;
    case 'V':
      options.version = true;
      return true;
    case kMachine:
      options.machine_file = value;
      return true;
    case kInput:
      options.input_files.push_back(value);
      return true;
    case kHeadless:
      options.headless = true;
      return true;
    case kUntil:
      if (parse_until(value, options.until_ms)) return true;
      error = "--until needs a number of milliseconds";
      return false;
    case kTrace:
      options.trace_file = value;
      return true;
    case kSnapshot:
      options.snapshot_file = value;
      options.headless = true;
      return true;
    case kDisplay:
      options.display = value;
      if (options.display == "window" || options.display == "terminal") return true;
      error = "--display takes window or terminal";
      return false;
    case kDrives:
      options.list_drives = true;
      return true;
    case kJson:
      options.json = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<HarnessOptions> parse_options(int argc, const char* const* argv, std::string& error) {
  HarnessOptions options;
  // getopt_long keeps its place in globals: start afresh, say nothing
  // itself, and hand back the arguments that are no options in order
  // ("-" first in the short options), so that a DOS argument may stand
  // anywhere.
  optind = 0;
  opterr = 0;
  char* const* args = const_cast<char* const*>(argv);
  for (;;) {
    int index = -1;
    int code = getopt_long(argc, args, "-:hV", kLongOptions, &index);
    if (code == -1) break;
    if (code == 1) {
      options.dos_arguments.emplace_back(optarg);
      continue;
    }
    const char* arg = argv[optind - 1];
    if (code == '?') {
      // A long option given a value it does not take: getopt names it by
      // its code, a short option's letter for --help and --version.
      bool long_option = std::string(arg).rfind("--", 0) == 0;
      if (optopt >= kMachine || (optopt && long_option))
        error = written(arg) + " takes no value";
      else if (optopt)
        error = std::string("unknown option -") + static_cast<char>(optopt);
      else
        error = "unknown option " + written(arg);
      return std::nullopt;
    }
    if (code == ':') {
      // "--name=value" lacks no value: the option takes none (MinGW's
      // getopt_long answers ':' for it where glibc's answers '?').
      error = written(arg) + (std::strchr(arg, '=') ? " takes no value" : " needs a value");
      return std::nullopt;
    }
    if (optarg && !*optarg) {
      error = std::string("--") + kLongOptions[index].name + " needs a value";
      return std::nullopt;
    }
    if (!apply(code, optarg, options, error)) return std::nullopt;
  }
  // After "--" every argument is the DOS command line's.
  for (int i = optind; i < argc; ++i) options.dos_arguments.emplace_back(argv[i]);
  if (options.json && !options.list_drives) {
    error = "--json goes with --drives";
    return std::nullopt;
  }
  if (options.list_drives && !options.dos_arguments.empty()) {
    error = "--drives lists every drive and takes no DRIVE";
    return std::nullopt;
  }
  return options;
}

}  // namespace harness
