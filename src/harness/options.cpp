#include "harness/options.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

std::optional<HarnessOptions> parse_options(int argc, const char* const* argv, std::string& error) {
  HarnessOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      options.dos_arguments.push_back(arg);
      continue;
    }
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (arg == "--machine") {
      auto v = value("--machine");
      if (!v) return std::nullopt;
      options.machine_file = *v;
    } else if (arg == "--input") {
      auto v = value("--input");
      if (!v) return std::nullopt;
      options.input_files.push_back(*v);
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--until") {
      auto v = value("--until");
      if (!v) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      unsigned long long ms = std::strtoull(v->c_str(), &end, 10);
      if (v->empty() || *end || errno || (*v)[0] == '-') {
        error = "--until needs a number of milliseconds";
        return std::nullopt;
      }
      options.until_ms = ms;
    } else if (arg == "--trace") {
      auto v = value("--trace");
      if (!v) return std::nullopt;
      options.trace_file = *v;
    } else if (arg == "--snapshot") {
      auto v = value("--snapshot");
      if (!v) return std::nullopt;
      options.snapshot_file = *v;
      options.headless = true;
    } else if (arg == "--display") {
      auto v = value("--display");
      if (!v) return std::nullopt;
      if (*v != "window" && *v != "terminal") {
        error = "--display takes window or terminal";
        return std::nullopt;
      }
      options.display = *v;
    } else if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return options;
}

const char* usage_text() {
  return "Usage: kiv [OPTIONS] [DRIVE [S|B] [S|B]]\n"
         "\n"
         "Shows a picture of one drive, the machine's memory, processor, DOS and clock.\n"
         "\n"
         "DOS command line:\n"
         "  DRIVE            the drive to show first (default: the program's own drive)\n"
         "  S                scan mode: step through the drives by itself\n"
         "  B                console output through the BIOS (direct video off)\n"
         "  Only the first character of each argument counts. KIV.CFG in the current\n"
         "  directory may hold SET FLOPPY, DETAIL, SMALLTIME, INTERNATIONAL,\n"
         "  ALTCOLOR1, ALTCOLOR2 or ALTCOLOR3.\n"
         "\n"
         "Options:\n"
         "  --machine FILE   simulate the PC described by the machine profile FILE\n"
         "  --input FILE     add the [[input]] entries of FILE (keys, mouse, snapshots)\n"
         "  --headless       no display; virtual time; ends with the program or at --until\n"
         "  --until MS       end a headless run at virtual millisecond MS (exit code 124)\n"
         "  --trace FILE     write every graphics and machine call to FILE\n"
         "  --snapshot FILE  headless; write the first drive screen as PNG, then exit\n"
         "  --display KIND   show the picture in a 'window' or in the 'terminal'\n"
         "                   (default: a window where a desktop is available, otherwise\n"
         "                   the terminal when standard input and output are one)\n"
         "  --help           this text\n"
         "  --version        the version\n";
}

}  // namespace platform
