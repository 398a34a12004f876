// KIV.CFG keywords and the DOS command line.
#include "control/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "control/run_state.h"
#include "support.h"

namespace {

using kiv::the_run;

// Read `text` as KIV.CFG from a directory of its own, on a simulated PC
// whose files are those of the working directory.
kiv::settings settings_from(const std::string& text) {
  test_support::use_sim_machine("");
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "/KIV.CFG", text);
  char here[4096];
  EXPECT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(chdir(dir.c_str()), 0);
  the_run = kiv::run_state{};
  kiv::read_config();
  EXPECT_EQ(chdir(here), 0);
  return the_run.settings;
}

struct ConfigCase {
  const char* name;
  std::string text;
  int16_t wrap_drive;
  bool detail, small_time, international;
  int16_t used_color;  // tells the colour scheme apart
};

TEST(ReadConfig, KeywordsAsTheyStandInTheFile) {
  std::string long_line(78, 'x');
  std::vector<ConfigCase> cases = {
      {"empty file", "", 3, false, false, false, 2},
      {"all switches", "SET FLOPPY\nDETAIL\nSMALLTIME\nINTERNATIONAL\n", 1, true, true, true, 2},
      {"lower case", "altcolor2\n", 3, false, false, false, 6},
      {"inside a longer word", "NODETAIL ALTCOLOR12\n", 3, true, false, false, 3},
      {"without the blank", "SETFLOPPY\n", 3, false, false, false, 2},
      {"both on one line: search order wins", "ALTCOLOR3 ALTCOLOR1\n", 3, false, false, false, 4},
      {"later line wins", "ALTCOLOR3\nALTCOLOR1\n", 3, false, false, false, 3},
      {"carriage returns kept", "DETAIL\r\nSMALLTIME\r\n", 3, true, true, false, 2},
      {"keyword straddling the 79th character", long_line + "DETAIL\n", 3, false, false, false, 2},
      {"keyword at the start of the second piece", std::string(79, 'y') + "DETAIL\n", 3, true,
       false, false, 2},
      {"no line end at the end", "INTERNATIONAL", 3, false, false, true, 2},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    kiv::settings s = settings_from(c.text);
    EXPECT_EQ(s.wrap_drive, c.wrap_drive);
    EXPECT_EQ(s.detail, c.detail);
    EXPECT_EQ(s.small_time, c.small_time);
    EXPECT_EQ(s.international, c.international);
    EXPECT_EQ(s.colors.used_color, c.used_color);
  }
}

TEST(ReadConfig, MalformedFilesNeitherCrashNorHang) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  kiv::settings s = settings_from(binary);
  (void)s;
  // A NUL ends the text a keyword search sees, as in a C string.
  s = settings_from(std::string("SMALL\0TIME DETAIL\nDETAIL\n", 24));
  EXPECT_TRUE(s.detail);
  EXPECT_FALSE(s.small_time);
  // Up to 1 MB is read to its end; a larger file counts as no KIV.CFG.
  s = settings_from(std::string((1 << 20) - 9, 'Z') + "ALTCOLOR2");
  EXPECT_EQ(s.colors.used_color, 6);
  s = settings_from(std::string((1 << 20) - 8, 'Z') + "ALTCOLOR2");
  EXPECT_EQ(s.colors.used_color, kiv::settings{}.colors.used_color);

  // A directory named KIV.CFG opens but cannot be read: the defaults stay.
  test_support::use_sim_machine("");
  std::string dir = test_support::temp_dir();
  ASSERT_EQ(mkdir((dir + "/KIV.CFG").c_str(), 0755), 0);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  the_run = kiv::run_state{};
  kiv::read_config();
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(the_run.settings.wrap_drive, 3);
}

TEST(ReadConfig, AProfileGivesTheFileAndTheTraceShowsItsReading) {
  // With a [files] table the profile's files are the only ones: a KIV.CFG in
  // the working directory is not seen.
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "/KIV.CFG", "SMALLTIME\n");
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  struct {
    const char* files;
    bool detail, small_time;
  } cases[] = {
      {"[files]\n\"KIV.CFG\" = \"DETAIL\\r\\nALTCOLOR1\\n\"\n", true, false},
      {"[files]\n", false, false},
      {"", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    test_support::use_sim_machine(c.files);
    the_run = kiv::run_state{};
    kiv::read_config();
    EXPECT_EQ(the_run.settings.detail, c.detail);
    EXPECT_EQ(the_run.settings.small_time, c.small_time);
  }
  ASSERT_EQ(chdir(here), 0);

  // The settings are read at the start; the runs stop soon after.
  const std::vector<std::string> soon = {"--until", "50"};
  auto run = test_support::run_kiv("[files]\n\"KIV.CFG\" = \"DETAIL\\nSMALLTIME\"\n", {}, "", soon);
  EXPECT_EQ(run.events("file "),
            (std::vector<std::string>{"file open \"KIV.CFG\" -> 1", "file read 1 -> 7",
                                      "file read 1 -> 9", "file read 1 -> 0", "file close 1"}));
  auto missing = test_support::run_kiv("[files]\n", {}, "", soon);
  EXPECT_EQ(missing.events("file "), (std::vector<std::string>{"file open \"KIV.CFG\" -> 0"}));
}

struct CommandCase {
  std::vector<const char*> argv;  // argv[0] is the program path
  char drive_letter;
  int16_t scan_mode;
  bool direct_video;
};

TEST(ReadCommandLine, DriveAndOptions) {
  std::vector<CommandCase> cases = {
      {{"C:\\KIV.EXE", "a", "s"}, 'a', 99, true},
      {{"C:\\KIV.EXE", "s"}, 's', 0, true},
      {{"C:\\KIV.EXE", "c", "x", "b"}, 'c', 0, false},
      {{"C:\\KIV.EXE", "d", "SCAN", "BIOS"}, 'd', 99, false},
      {{"C:\\KIV.EXE", "d", "x", "y", "s"}, 'd', 0, true},  // a fourth argument is ignored
      {{"D:\\UTIL\\KIV.EXE"}, 'D', 0, true},
      {{""}, '\0', 0, true},
  };
  for (const CommandCase& c : cases) {
    the_run = kiv::run_state{};
    the_run.settings.direct_video = true;
    kiv::read_command_line(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(the_run.drive_letter, c.drive_letter) << c.argv.size();
    EXPECT_EQ(the_run.scan_mode, c.scan_mode);
    EXPECT_EQ(the_run.settings.direct_video, c.direct_video);
  }
}

}  // namespace
