// Whole headless runs on a simulated PC: start-up, exit steps, failure paths
// and the harness's own options, checked through trace and exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/picture_file.h"
#include "support.h"

namespace {

using test_support::run_kiv;

// An input script with one key code at 1000 ms, the key the tests use to end a run.
const std::string kEscAt1s = "[[input]]\nat = 1000\ncode = 0x011B\n";

// The trace is read from its end: closegraph, then the drive set back to D (the profile's current
// drive), then exit. The first keyboard service call is traced at 1000, the input's time.
TEST(Harness, EscapeEndsThroughTheExitSteps) {
  auto run = run_kiv("[dos]\ncurrent_drive = \"D\"\n[drives.C]\n[drives.D]\n" + kEscAt1s, {"c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_GE(run.trace.size(), 3u);
  size_t n = run.trace.size();
  EXPECT_EQ(test_support::event_of(run.trace[n - 1]), "exit 0 pending=0");
  EXPECT_EQ(test_support::event_of(run.trace[n - 2]), "int 21.0e dl=3");  // D again
  EXPECT_EQ(test_support::event_of(run.trace[n - 3]), "gfx closegraph");
  EXPECT_EQ(run.first_time("int 16.00"), 1000);
}

TEST(Harness, StartUpOrder) {
  auto run = run_kiv(kEscAt1s, {});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The probes run in their fixed order before anything is registered.
  std::vector<std::string> order = {
      "int 21.48",           "cpu flags16", "int 33.00",    "port 70 <- 18",
      "int 21.30",           "int 2f.4680", "int 2f.1500",  "gfx registerbgidriver",
      "gfx registerbgifont", "int 21.19",   "gfx initgraph"};
  // Subsequence match: `at` moves on only when an event starts with the next expected prefix
  // (rfind at 0 is a prefix test), so other events may lie between them; the message names the
  // first one never reached.
  size_t at = 0;
  for (const std::string& line : run.trace) {
    if (at < order.size() && test_support::event_of(line).rfind(order[at], 0) == 0) ++at;
  }
  EXPECT_EQ(at, order.size()) << "stopped before " << (at < order.size() ? order[at] : "");
}

// --until ends the run at 5000 ms with exit code 124, and the raw last trace line carries that
// time.
TEST(Harness, UntilStopsTheRun) {
  auto run = run_kiv("", {}, "", {"--until", "5000"});
  EXPECT_EQ(run.exit_code, 124);
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back(), "5000 stop");
}

TEST(Harness, RegistrationFailureWaitsForAKey) {
  // Each name makes a different registration step fail; each must print exactly one line beginning
  // "Graphics error: ", skip initgraph and wait for one key read.
  for (const char* which : {"driver", "trip", "litt"}) {
    auto run = run_kiv(std::string("[graphics]\nfail = \"") + which + "\"\n", {});
    EXPECT_EQ(run.exit_code, 1) << which;
    EXPECT_EQ(run.out.rfind("Graphics error: ", 0), 0u) << run.out;
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);  // one line
    EXPECT_EQ(run.events("gfx initgraph").size(), 0u);
    EXPECT_EQ(run.events("int 21.07").size(), 1u);  // the key read
  }
}

// The message has no newline, and neither closegraph nor the drive restore runs.
TEST(Harness, GraphicsModeFailureEndsAtOnceWithCodeZero) {
  auto run = run_kiv("[graphics]\nfail = \"init\"\n", {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "graphics error");
  EXPECT_EQ(run.events("gfx closegraph").size(), 0u);
  EXPECT_EQ(run.events("int 21.0e").size(), 0u);
}

// Exit code 2, an error naming the bad key, and an empty trace show the profile is checked before
// the program starts.
TEST(Harness, BadProfileIsRefusedBeforeAnythingIsDrawn) {
  auto run = run_kiv("[cpu]\nflags = \"z80\"\n", {});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("cpu.flags"), std::string::npos) << run.err;
  EXPECT_TRUE(run.trace.empty());
}

// Runs with no input script; more than 10000 non-zero pixels out of 640 by 480 shows a drawn
// screen rather than a blank one.
TEST(Harness, SnapshotWritesTheFirstDriveScreen) {
  std::string png = test_support::temp_dir() + "/shot.png";
  auto run = run_kiv("", {}, "", {"--snapshot", png});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::read_png(png, picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  int coloured = 0;
  for (int i = 0; i < 640 * 480; ++i) coloured += picture.pixels[i] != 0;
  EXPECT_GT(coloured, 10000);
  EXPECT_EQ(run.events("gfx closegraph").size(), 1u);
}

// Two runs of the same script must give identical traces.
TEST(Harness, EveryRunIsTheSame) {
  auto a = run_kiv(kEscAt1s, {});
  auto b = run_kiv(kEscAt1s, {});
  EXPECT_EQ(a.trace, b.trace);
}

// The third argument is the keyword file's content: 100000 NUL bytes.
TEST(Harness, ConfigFileOfNulBytesIsHarmless) {
  auto run = run_kiv(kEscAt1s, {}, std::string(100000, '\0'));
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
