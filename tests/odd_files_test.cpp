// Files that are not what they should be: a profile, input script or KIV.CFG
// that is a directory, a FIFO nobody writes, /dev/zero, a huge file or a
// file nested without end; closed standard descriptors; a trace or snapshot
// that cannot be written. Nothing may hang, crash or go unreported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

namespace {

using test_support::run_kiv;
using test_support::temp_dir;
using test_support::write_file;

const std::string kEscAt1s = "[[input]]\nat = 1000\ncode = 0x011B\n";

// Ways to put something odd at a path.
struct OddFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

const std::vector<OddFile>& odd_files() {
  static const std::vector<OddFile> files = {
      {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }},
      {"a FIFO nobody writes", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero", [](const std::string& p) { (void)!symlink("/dev/zero", p.c_str()); }},
      {"a link to nowhere", [](const std::string& p) { (void)!symlink("/nowhere/x", p.c_str()); }},
      {"2 MB of comment", [](const std::string& p) { write_file(p, std::string(2 << 20, '#')); }},
  };
  return files;
}

TEST(OddFiles, HarnessFilesAreRefusedWithExitTwo) {
  for (const char* option : {"--machine", "--input"}) {
    for (const OddFile& odd : odd_files()) {
      std::string path = temp_dir() + "/odd";
      odd.make(path);
      auto run = run_kiv(kEscAt1s, {}, "", {option, path});
      EXPECT_EQ(run.exit_code, 2) << option << " " << odd.name;
      EXPECT_NE(run.err.find(path), std::string::npos) << option << " " << odd.name << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
  }
}

// {a={a=...{a=1}...}}, `depth` tables deep.
std::string nested_tables(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{a=";
  text += "1";
  return text + std::string(static_cast<size_t>(depth), '}');
}

// a.a.a..., `parts` parts.
std::string dotted(int parts) {
  std::string key = "a";
  for (int i = 1; i < parts; ++i) key += ".a";
  return key;
}

// [{a=[{a=...[{a=1}]...}]}], `depth` arrays of inline tables deep, with the
// outermost array left open (its value is on the line after "x = [").
std::string nested_array_of_tables(int depth) {
  std::string text;
  for (int i = 1; i < depth; ++i) text += "{a=[";
  text += "{a=1}";
  for (int i = 1; i < depth; ++i) text += "]}";
  return text + "]";
}

TEST(OddFiles, ProfilesAreCheckedBeforeAndWhileParsing) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"nested 50 000 deep", "x = " + std::string(50000, '[') + std::string(50000, ']') + "\n",
       "nested deeper than"},
      {"inline tables 40 deep", "[cpu]\nx = " + nested_tables(40) + "\n", "nested deeper than"},
      {"a header of 50 000 parts", "[" + dotted(50000) + ".b]\n", "line 1: nested deeper than"},
      {"a key of 50 000 parts", "[cpu]\n" + dotted(50000) + " = 1\n", "line 2: nested deeper than"},
      {"an array of tables 40 parts deep", "[[" + dotted(40) + "]]\n", "line 1: nested deeper"},
      {"a key 20 deep under a header 20 deep", "[" + dotted(20) + "]\n\n" + dotted(20) + " = 1\n",
       "line 3: nested deeper than"},
      {"dotted keys in inline tables", "x = {" + dotted(20) + " = {" + dotted(20) + " = 1}}\n",
       "line 1: nested deeper than"},
      {"inline tables in arrays over lines", "x = [\n" + nested_array_of_tables(20) + "\n",
       "line 2: nested deeper than"},
      {"quoted dots are one part", "[\"" + dotted(40) + "\"]\nx = 1\n", "unknown key"},
      {"a key and header within the limit", "[" + dotted(16) + "]\n" + dotted(16) + " = 1\n",
       "unknown key"},
      {"a float where an integer goes", "[[input]]\nat = 1e26\ncode = 1\n",
       "input[0].at: must be an integer"},
      {"a float in the mouse", "[[input]]\nat = 1\nmouse = [1.5, 2, 0]\n", "input[0].mouse"},
      {"a string in a range", "[bios]\nmemory_kb = \"640\"\n",
       "bios.memory_kb: must be an integer"},
      {"a non-ASCII value", "[[input]]\nat = 1\ncode = \xd0\x90\n", "line 3: not ASCII"},
      {"non-ASCII after a broken string", "t = -'/\xef\xbb\xbb/\n", "line 1: not ASCII"},
  };
  for (const Case& c : cases) {
    auto run = run_kiv(c.text, {});
    EXPECT_EQ(run.exit_code, 2) << c.name;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
  }
  // Brackets inside strings and comments are no nesting.
  std::string brackets = std::string(40, '[');
  auto run = run_kiv(
      "# " + brackets + "\n[cpu]\nvendor = \"" + std::string(12, '[') + "\"\n" + kEscAt1s, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(OddFiles, KivCfgThatIsNoRegularFileCountsAsNone) {
  auto plain = run_kiv(kEscAt1s, {});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  for (const OddFile& odd : odd_files()) {
    auto run = run_kiv(kEscAt1s, {}, "", {}, odd.make);
    EXPECT_EQ(run.exit_code, 0) << odd.name;
    EXPECT_EQ(run.trace, plain.trace) << odd.name;
  }
}

// A KIV.CFG that is a regular file but cannot be read is named on stderr;
// the run goes on as without one.
TEST(OddFiles, KivCfgThatCannotBeReadIsNamed) {
  auto plain = run_kiv(kEscAt1s, {});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* problem;
  };
  std::vector<Case> cases = {
      {"2 MB of comment", [](const std::string& p) { write_file(p, std::string(2 << 20, '#')); },
       "larger than"},
  };
  // Permissions hold back everyone but root.
  if (geteuid() != 0)
    cases.push_back({"no read permission",
                     [](const std::string& p) {
                       write_file(p, "SET DETAIL=ON\n");
                       chmod(p.c_str(), 0);
                     },
                     "Permission denied"});
  for (const Case& c : cases) {
    auto run = run_kiv(kEscAt1s, {}, "", {}, c.make);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    EXPECT_EQ(run.trace, plain.trace) << c.name;
    EXPECT_NE(run.err.find("KIV.CFG"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(OddFiles, TraceAndSnapshotFailuresAreReported) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int exit_code;
    const char* error;
  };
  const Case cases[] = {
      {"empty trace path", {"--trace", ""}, 2, "--trace"},
      {"empty snapshot path", {"--snapshot", ""}, 2, "--snapshot"},
      {"trace on a full disk", {"--trace", "/dev/full"}, 1, "/dev/full"},
      {"snapshot on a full disk", {"--snapshot", "/dev/full"}, 1, "/dev/full"},
  };
  for (const Case& c : cases) {
    auto run = run_kiv(kEscAt1s, {}, "", c.options);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ", one line: " << run.err;
  }
}

// A run with standard output closed on a PC whose graphics fail: the
// program says "graphics error" on its console, which must not land in the
// trace (the first file opened, so it would take descriptor 1).
TEST(OddFiles, ClosedStandardOutputIsNotTakenByTheTrace) {
  std::string dir = temp_dir();
  write_file(dir + "/machine.toml", "[graphics]\nfail = \"init\"\n");
  const char* binary = std::getenv("KIV_BINARY");
  std::string kiv = binary ? binary : KIV_BINARY;
  std::string trace = dir + "/trace.txt";
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    close(STDOUT_FILENO);
    execl(kiv.c_str(), kiv.c_str(), "--headless", "--machine", (dir + "/machine.toml").c_str(),
          "--trace", trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = test_support::wait_or_kill(child, std::chrono::seconds(60));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string text = test_support::read_file(trace);
  ASSERT_FALSE(text.empty());
  // Every line an event: a time stamp, a blank, the event.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[start])))
        << text.substr(start, end - start);
}

}  // namespace
