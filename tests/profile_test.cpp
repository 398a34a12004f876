// Machine profiles: what they answer, and one clear line for each mistake.
#include "platform/sim/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

// Writes the text as a profile file, expects the load to fail, and checks that the error is one
// line naming the file's path. It returns the error so the caller can look for the key.
std::string load_error(const std::string& text) {
  std::string path = test_support::temp_dir() + "/m.toml";
  test_support::write_file(path, text);
  std::string error;
  auto profile = platform::load_profile(path, error);
  EXPECT_FALSE(profile) << text;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  return error;
}

TEST(Profile, DefaultsAndValues) {
  std::string path = test_support::temp_dir() + "/m.toml";
  test_support::write_file(path, R"(
[cpu]
flags = "cpuid"
family = 6
[dos]
version = "3.30"
current_drive = "d"
[drives.D]
remote = true
total_clusters = 100
avail_clusters = 10
[clock]
start = 1994-05-05T09:30:00
[[input]]
at = 1500
key = "e"
[[input]]
at = 10
code = 0x3B00
[[input]]
at = 20
mouse = [100, 120, 1]
)");
  std::string error;
  auto profile = platform::load_profile(path, error);
  ASSERT_TRUE(profile) << error;
  EXPECT_EQ(profile->cpu_flags, "cpuid");
  EXPECT_EQ(profile->family, 6u);
  // fpu defaults to "present" when the [cpu] section omits it.
  EXPECT_EQ(profile->fpu, "present");
  EXPECT_EQ(profile->dos_major, 3);
  EXPECT_EQ(profile->dos_minor, 30);
  // current_drive counts from 0 ("d" is 3), but the keys of drives count from 1 (D is 4).
  EXPECT_EQ(profile->current_drive, 3);
  ASSERT_EQ(profile->drives.size(), 1u);  // [drives] replaces the default drives
  EXPECT_TRUE(profile->drives.at(4).remote);
  // Inputs keep the file's order, not the order of their times: the entry at 1500 ms stays first.
  ASSERT_EQ(profile->input.size(), 3u);
  EXPECT_EQ(profile->input[0].code, 0x1265);  // 'e' with its scan code
  EXPECT_EQ(profile->input[1].code, 0x3B00);
  EXPECT_EQ(profile->input[2].buttons, 1);

  auto defaults = platform::default_profile();
  // The default profile has drives 1 and 3 under the key numbering above, and a mouse.
  EXPECT_EQ(defaults.drives.count(1), 1u);
  EXPECT_EQ(defaults.drives.count(3), 1u);
  EXPECT_TRUE(defaults.mouse);
}

TEST(Profile, MistakesAreRefusedWithTheKeyNamed) {
  struct Case {
    std::string text;
    std::string names;
  };
  // Each text holds one mistake, and the error must contain the key path, or "line" for a syntax
  // error. Refused here: unknown keys, values out of range, more available than total clusters, an
  // input with both key and code, and an input without at.
  std::vector<Case> cases = {
      {"[cpu\nflags = 1", "line"},
      {"[cpu]\nspeed = 3\n", "cpu.speed: unknown key"},
      {"[cpu]\nflags = \"686\"\n", "cpu.flags"},
      {"[bios]\nmemory_kb = 70000\n", "bios.memory_kb: out of range"},
      {"[dos]\nversion = \"six\"\n", "dos.version"},
      {"[drives.C]\nfloppy = \"disk\"\n", "drives.C.floppy"},
      {"[drives.C]\ntotal_clusters = 1\navail_clusters = 2\n", "drives.C.avail_clusters"},
      {"[[input]]\nat = 5\nkey = \"e\"\ncode = 3\n", "input[0]"},
      {"[[input]]\nkey = \"e\"\n", "input[0].at"},
      {"[graphics]\nmode = \"cga\"\n", "graphics.mode"},
      {"colour = 3\n", "colour: unknown key"},
  };
  for (const Case& c : cases) {
    std::string error = load_error(c.text);
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

}  // namespace
