// The program run headless on this very machine, end to end: the figures of
// its first drive screen for drive C (the root filesystem) agree with
// statvfs and df, and its texts keep the layout rule. The root filesystem
// may be written to meanwhile (other tests, a build): the run writes its
// own files to memory where it can, and is tried again until statvfs gives
// the same before and after it; where that never happens the figures are
// held to within 0.5 % of the drive instead (the blocks reserved for root,
// which df leaves out, are 1 to 5 % of it).
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "layout_check.h"
#include "support.h"

namespace {

bool same(const struct statvfs& a, const struct statvfs& b) {
  return a.f_blocks == b.f_blocks && a.f_bfree == b.f_bfree && a.f_bavail == b.f_bavail &&
         a.f_frsize == b.f_frsize;
}

// The events of a trace file, without their times.
std::vector<std::string> events_of(const std::string& trace) {
  std::vector<std::string> events;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) events.push_back(test_support::event_of(line));
  return events;
}

// The text drawn just before the piece `label` ("M FREE"), and that label.
bool figure_before(const std::vector<std::string>& events, const std::string& word,
                   std::string& figure, char& unit) {
  for (size_t i = 1; i < events.size(); ++i) {
    const std::string& e = events[i];
    if (e.size() == std::string("gfx outtext \"X ").size() + word.size() + 1 &&
        e.rfind("gfx outtext \"", 0) == 0 && e.substr(14, 1) == " " &&
        e.substr(15, word.size()) == word) {
      unit = e[13];
      // The last text before the label (the total's box comes between).
      size_t j = i;
      while (j > 0 && events[j - 1].rfind("gfx outtext \"", 0) != 0) --j;
      if (j == 0) return false;
      figure = events[j - 1].substr(13, events[j - 1].size() - 14);
      return true;
    }
  }
  return false;
}

// Whether a figure shown in `unit` is `bytes` rounded up as df -h rounds:
// to a tenth of the unit, or to a whole one from 1000 on.
bool rounds_up_from(const std::string& figure, char unit, uint64_t bytes) {
  const double one = std::ldexp(1.0, 10 * (1 + static_cast<int>(std::string("KMGTPE").find(unit))));
  const double shown = std::stod(figure) * one;
  const double step = figure.find('.') != std::string::npos ? one / 10 : one;
  const double exact = static_cast<double>(bytes);
  return shown >= exact * (1 - 1e-12) && shown - exact < step * (1 + 1e-9);
}

std::string make_dir(std::string pattern) {
  return mkdtemp(pattern.data()) ? pattern : test_support::temp_dir();
}

TEST(HostRun, DriveScreenAgreesWithStatvfsAndDf) {
  struct statvfs before {
  }, after{};
  if (statvfs("/", &before) != 0) GTEST_SKIP() << "no statvfs of /";
  struct statvfs shm {};
  const bool in_memory = statvfs("/dev/shm", &shm) == 0 && access("/dev/shm", W_OK) == 0;
  const std::string dir =
      in_memory ? make_dir("/dev/shm/kiv-run-XXXXXX") : test_support::temp_dir();
  const char* binary = std::getenv("KIV_BINARY");
  const std::string kiv = binary ? binary : KIV_BINARY;

  std::vector<std::string> events;
  test_support::DfFigures df;
  bool quiet = false;
  // The root filesystem changes while other tests run: a moment is quiet
  // when statvfs reads the same before and after and the program and df
  // both saw that same free space.
  unsigned long long avail = 0, bytes = 0, total = 0, reserved = 0;
  for (int attempt = 0; attempt < 10 && !quiet; ++attempt) {
    statvfs("/", &before);
    std::string run = "cd " + dir + " && " + kiv + " --headless --snapshot screen.png --trace " +
                      "trace.txt C > out.txt 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << test_support::read_file(dir + "/out.txt");
    if (!test_support::run_df("/", df)) GTEST_SKIP() << "no df";
    statvfs("/", &after);
    events = events_of(test_support::read_file(dir + "/trace.txt"));
    // The free-space answer for C: the blocks.
    auto space = std::find_if(events.begin(), events.end(), [](const std::string& e) {
      return e.rfind("int 21.36 dl=3 ", 0) == 0;
    });
    ASSERT_NE(space, events.end());
    ASSERT_EQ(std::sscanf(space->c_str(), "int 21.36 dl=3 -> ax=1 bx=%llx cx=%llx dx=%llx", &avail,
                          &bytes, &total),
              3)
        << *space;
    reserved = before.f_bfree - before.f_bavail;
    quiet = same(before, after) && avail == before.f_bavail &&
            df.avail == uint64_t{before.f_bavail} * before.f_frsize;
  }
  if (in_memory && std::system(("rm -rf " + dir).c_str()) != 0) ADD_FAILURE() << "cannot clean up";

  const uint64_t used_blocks = before.f_blocks - before.f_bfree;
  EXPECT_EQ(bytes, before.f_frsize);
  // Exact in a quiet moment; else within a slack of blocks.
  const uint64_t slack = quiet ? 0 : total / 200;
  auto near = [&](uint64_t a, uint64_t b) { return (a > b ? a - b : b - a) <= slack; };
  EXPECT_TRUE(near(avail, before.f_bavail)) << avail << " " << before.f_bavail;
  EXPECT_EQ(total, before.f_blocks);
  EXPECT_EQ(total * bytes, df.size);
  EXPECT_TRUE(near(total - avail - reserved, used_blocks)) << total;
  EXPECT_TRUE(near(total - avail - reserved, df.used / bytes)) << df.used;
  EXPECT_TRUE(near(avail, df.avail / bytes)) << df.avail;
  if (quiet) {
    EXPECT_EQ((total - avail - reserved) * bytes, df.used);
  }

  // What the screen says: the free share is 100 minus df's Use%, the free
  // and used figures are df's, rounded up in the unit shown, and the total
  // is df's Size as df -h writes it.
  auto headline = std::find(events.begin(), events.end(), "gfx moveto 169 19");
  ASSERT_NE(headline, events.end());
  std::string figure;
  char unit = 0;
  ASSERT_TRUE(figure_before(events, "FREE", figure, unit));
  if (quiet) {
    EXPECT_EQ(*(headline + 1), "gfx outtext \"" + std::to_string(100 - df.use_percent) + "\"");
    EXPECT_TRUE(rounds_up_from(figure, unit, df.avail)) << figure << unit << " " << df.avail;
    ASSERT_TRUE(figure_before(events, "USED", figure, unit));
    EXPECT_TRUE(rounds_up_from(figure, unit, df.used)) << figure << unit << " " << df.used;
  }
  ASSERT_TRUE(figure_before(events, "TOTAL", figure, unit));
  const double shown_total = std::stod(figure);
  char df_style[32];
  std::snprintf(df_style, sizeof df_style, shown_total < 10 ? "%.1f%c" : "%.0f%c",
                shown_total < 10 ? shown_total : std::ceil(shown_total), unit);
  EXPECT_EQ(df_style, df.human_size);
  if (!quiet) {
    const int percent = std::atoi(headline[1].substr(13).c_str());
    EXPECT_LE(std::abs(percent - (100 - df.use_percent)), 1) << headline[1];
  }

  // The mount line names the root, and the screen keeps the layout rule.
  EXPECT_NE(
      std::find_if(events.begin(), events.end(),
                   [](const std::string& e) { return e.rfind("gfx outtext \"C: / (", 0) == 0; }),
      events.end());
  std::vector<std::string> drawing;
  for (const std::string& e : events) {
    if (e == "gfx moveto 39 379") break;  // the clock
    if (e.rfind("gfx ", 0) == 0) drawing.push_back(e);
  }
  for (const std::string& fault :
       layout_test::layout_faults(layout_test::replay(drawing), 640, 480))
    ADD_FAILURE() << fault;
}

}  // namespace
