// The harness's command line: short and long options, option values in
// both spellings, "--" and the DOS arguments around the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/options.h"

namespace harness {
namespace {

// Builds the argument vector a C main receives: the program name "kiv" goes in first as argv[0],
// the vector ends with a null pointer, and argc counts the name but not the null. The pointers
// come from the strings in `words`, so they stay valid only while this call runs.
std::optional<HarnessOptions> parse(std::vector<std::string> words, std::string& error) {
  words.insert(words.begin(), "kiv");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(words.size()), argv.data(), error);
}

// Joins with single spaces and no leading space, so {"d", "s", "b"} gives "d s b" and an empty
// list gives "", the form the cases' `dos` fields are written in.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST(HarnessOptions, AcceptedLines) {
  struct Case {
    std::vector<std::string> words;
    std::string dos;  // the DOS arguments, joined
    bool help, version, drives, json;
    // An empty string means no machine file was given.
    std::string machine;
  };
  // "--" ends the options, so "-h --help" after it are DOS arguments; a lone "-" is an argument;
  // options may sit between DOS arguments, as "d --machine m.toml s" leaves "d s".
  const Case cases[] = {
      {{"-h"}, "", true, false, false, false, ""},
      {{"--help"}, "", true, false, false, false, ""},
      {{"-V"}, "", false, true, false, false, ""},
      {{"-hV"}, "", true, true, false, false, ""},
      {{"--vers"}, "", false, true, false, false, ""},  // a unique abbreviation
      {{"d", "s", "b"}, "d s b", false, false, false, false, ""},
      {{"d", "--machine", "m.toml", "s"}, "d s", false, false, false, false, "m.toml"},
      {{"--machine=m.toml", "c"}, "c", false, false, false, false, "m.toml"},
      {{"--", "-h", "--help"}, "-h --help", false, false, false, false, ""},
      {{"-", "s"}, "- s", false, false, false, false, ""},
      {{"--drives", "--json", "--machine", "x"}, "", false, false, true, true, "x"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = parse(c.words, error);
    // ASSERT stops the whole test at the first refused line, since the checks below dereference
    // `options`.
    ASSERT_TRUE(options) << joined(c.words) << ": " << error;
    EXPECT_EQ(joined(options->dos_arguments), c.dos) << joined(c.words);
    EXPECT_EQ(options->help, c.help) << joined(c.words);
    EXPECT_EQ(options->version, c.version) << joined(c.words);
    EXPECT_EQ(options->list_drives, c.drives) << joined(c.words);
    EXPECT_EQ(options->json, c.json) << joined(c.words);
    EXPECT_EQ(options->machine_file, c.machine) << joined(c.words);
  }
}

// Both spellings ("--until 5000" and "--snapshot=a.png") are mixed in one line, and a repeated
// --input adds files in the order given.
TEST(HarnessOptions, ValuesOfTheRunOptions) {
  std::string error;
  auto options = parse({"--until", "5000", "--snapshot=a.png", "--display", "terminal", "--input",
                        "x", "--input=y", "--trace", "t"},
                       error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->until_ms, 5000u);
  EXPECT_EQ(options->snapshot_file, "a.png");
  EXPECT_TRUE(options->headless);  // a snapshot runs headless
  EXPECT_EQ(options->display, "terminal");
  EXPECT_EQ(joined(options->input_files), "x y");
  EXPECT_EQ(options->trace_file, "t");
}

// Error texts are compared whole, not by substring. "--d" is refused as unknown because it is a
// prefix of both --display and --drives.
TEST(HarnessOptions, RefusedLines) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  const Case cases[] = {
      {{"-v"}, "unknown option -v"},
      {{"-x", "c"}, "unknown option -x"},
      {{"--colour"}, "unknown option --colour"},
      {{"--d"}, "unknown option --d"},  // --display or --drives
      {{"--machine"}, "--machine needs a value"},
      {{"--machine="}, "--machine needs a value"},
      {{"--trace", ""}, "--trace needs a value"},
      {{"--drives=yes"}, "--drives takes no value"},
      {{"--version=1"}, "--version takes no value"},
      {{"--help=x"}, "--help takes no value"},
      {{"--until", "-5"}, "--until needs a number of milliseconds"},
      {{"--until", "5s"}, "--until needs a number of milliseconds"},
      {{"--display", "png"}, "--display takes window or terminal"},
      {{"--json"}, "--json goes with --drives"},
      {{"--drives", "c"}, "--drives lists every drive and takes no DRIVE"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.words, error)) << joined(c.words);
    EXPECT_EQ(error, c.error) << joined(c.words);
  }
}

// Only substrings are checked, so the help text's wording and layout may change as long as each
// named item still appears.
TEST(HarnessOptions, HelpNamesTheKeysSaversAndKeywordFile) {
  std::string help = usage_text();
  for (const char* needed : {"-h, --help", "-V, --version", "--drives", "--json", "F1", "F2 to F12",
                             "Alt", "arrow keys", "right button", "Screen savers", "Help screen",
                             "KIV.CFG", "$XDG_CONFIG_HOME/kiv/", "~/.config/kiv/"})
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
}

}  // namespace
}  // namespace harness
