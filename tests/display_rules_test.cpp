// The rules every display keeps above its back end: the mouse driver's
// (a release held for the shortest click, what a reset means, order kept),
// frame pacing, and what a back end is told changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display_backend.h"
#include "platform/display/frame_pacing.h"
#include "platform/display/input_rules.h"
#include "platform/display/shown_display.h"

namespace {

using platform::InputRules;

// What the program's side was handed, one line each.
class Record : public platform::InputSink {
 public:
  // Key codes are logged in decimal, so the 0x011B that run_steps types shows as "key 283".
  void key(uint16_t code) override { lines.push_back("key " + std::to_string(code)); }
  void mouse(int16_t x, int16_t y, uint16_t buttons) override {
    lines.push_back("mouse " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(buttons));
  }
  void close_requested() override { lines.push_back("close"); }
  std::vector<std::string> lines;
};

// One step of a case: what the display reports, then a poll at `at_ms`.
struct Step {
  // run_steps also takes "press+release" and "release+key", two reports made before a single poll;
  // any string it does not know reports nothing.
  const char* report;  // "press" "release" "move" "key" "warp" "close" or ""
  // run_steps multiplies this by 1000 before handing it to deliver.
  uint64_t at_ms;
  std::vector<std::string> handed;  // what that poll hands on
};

// Feeds fresh rules, started with the pointer at 320,240, through the steps and compares what each
// poll hands on; presses and releases are always at 10,20 and moves at 30,40.
void run_steps(const char* name, const std::vector<Step>& steps) {
  InputRules rules;
  rules.start_at(320, 240);
  Record record;
  // The buttons the fake display holds, so a move repeats the current state while a warp or key
  // leaves it alone.
  uint16_t held = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const std::string report = s.report;
    if (report == "press") rules.pointer(10, 20, held = 1);
    if (report == "release") rules.pointer(10, 20, held = 0);
    if (report == "press+release") {
      // The press is reported without setting held, so only the release's zero is remembered for
      // later moves.
      rules.pointer(10, 20, 1);
      rules.pointer(10, 20, held = 0);
    }
    if (report == "release+key") {
      rules.pointer(10, 20, held = 0);
      rules.key(0x011B);
    }
    if (report == "move") rules.pointer(30, 40, held);
    if (report == "key") rules.key(0x011B);
    if (report == "warp") rules.warp(320, 240);
    if (report == "close") rules.close();
    // Cleared before each poll so a step checks only what that poll handed on.
    record.lines.clear();
    rules.deliver(s.at_ms * 1000, record);
    EXPECT_EQ(record.lines, s.handed) << name << ", step " << i << " (" << report << ")";
  }
}

// In the reset case the warp hands a release at 320,240. A later move reports no button while the
// display still holds one, until the release at 1100 changes a button. A second move to the same
// point hands nothing.
TEST(DisplayInputRules, MouseDriverRules) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Traced from these cases, a release that comes with or right after its press is held until 50
  // ms have passed since the press was handed and four further polls have come. At 1020, 1040,
  // 1049 and 1050 both first hold at 1050; at 1200 through 1203 only at 1203. A key behind a held
  // release comes out after it, at 1060.
  const std::vector<Case> cases = {
      {"a slow click passes at once",
       {{"press", 1000, {"mouse 10,20 1"}},
        {"", 1010, {}},
        {"", 1020, {}},
        {"", 1030, {}},
        {"release", 1100, {"mouse 10,20 0"}}}},
      {"a click in one report: the release after 50 ms and four polls",
       {{"press+release", 1000, {"mouse 10,20 1"}},
        {"", 1020, {}},
        {"", 1040, {}},
        {"", 1049, {}},
        {"", 1050, {"mouse 10,20 0"}}}},
      {"50 ms are not enough without four polls",
       {{"press+release", 1000, {"mouse 10,20 1"}},
        {"", 1200, {}},
        {"", 1201, {}},
        {"", 1202, {}},
        {"", 1203, {"mouse 10,20 0"}}}},
      {"what follows a held release waits behind it",
       {{"press", 1000, {"mouse 10,20 1"}},
        {"release+key", 1001, {}},
        {"", 1002, {}},
        {"", 1003, {}},
        {"", 1060, {"mouse 10,20 0", "key 283"}}}},
      {"a move is handed on with the buttons held; standing still is not",
       {{"move", 1000, {"mouse 30,40 0"}}, {"move", 1001, {}}, {"press", 1002, {"mouse 10,20 1"}}}},
      {"a reset lets go of the button held until a button changes",
       {{"press", 1000, {"mouse 10,20 1"}},
        {"warp", 1001, {"mouse 320,240 0"}},
        {"move", 1002, {"mouse 30,40 0"}},
        {"", 1003, {}},
        {"release", 1100, {"mouse 10,20 0"}},
        {"press", 1200, {"mouse 10,20 1"}}}},
      {"keys and a close in order", {{"key", 5, {"key 283"}}, {"close", 6, {"close"}}}},
  };
  for (const Case& c : cases) run_steps(c.name, c.steps);
}

// As traced below, the window frames every 16667 us. The terminal frames every 66000 us, waits for
// 2000 us of quiet after the last change, and spaces slow frames by three times their making.
TEST(DisplayFramePacing, FramesDueByThePace) {
  const platform::FramePace window{16667, 0, 0, 1000};
  const platform::FramePace terminal{66'000, 2'000, 3, 0};
  struct Case {
    const char* name;
    platform::FramePace pace;
    uint64_t work_us;     // the last frame took this long, shown at 1 s
    uint64_t changes[3];  // the picture changed at these times (0: not)
    bool asked;           // something besides the picture wants a frame
    uint64_t due_us;      // 0: no frame waits
  };
  // A change at 1'001'000 on the terminal waits for 1'066'000, one frame time after the last
  // shown. Changes at 1'100'000 and 1'101'000 go at 1'103'000, 2 ms after the last. Changes from
  // 1'100'000 to 1'170'000 are capped at 1'166'000, the first plus 66 ms. 40 ms of work pushes the
  // next frame to 1'120'000. A late window change is due at 1'016'667, already past.
  const Case cases[] = {
      {"unchanged: no frame", window, 0, {}, false, 0},
      {"asked for without a change", window, 0, {}, true, 1'016'667},
      {"window: a change waits for the frame's turn", window, 0, {1'001'000}, false, 1'016'667},
      {"window: a late change goes at once", window, 0, {1'100'000}, false, 1'016'667},
      {"window: slow frames are not spaced", window, 50'000, {1'001'000}, false, 1'016'667},
      {"terminal: a change waits for 66 ms", terminal, 0, {1'001'000}, false, 1'066'000},
      {"terminal: a late change waits for a pause",
       terminal,
       0,
       {1'100'000, 1'101'000},
       false,
       1'103'000},
      {"terminal: ... but no longer than a frame time",
       terminal,
       0,
       {1'100'000, 1'150'000, 1'170'000},
       false,
       1'166'000},
      {"terminal: slow frames spaced three times their making",
       terminal,
       40'000,
       {1'001'000},
       false,
       1'120'000},
  };
  for (const Case& c : cases) {
    platform::FramePacer pacer(c.pace);
    // The first frame, generation 1, is noted and shown from 1 s to 1 s plus the work, so every
    // case measures from there.
    pacer.note(1'000'000, 1, false);
    pacer.shown(1'000'000, 1'000'000 + c.work_us, 1);
    uint64_t generation = 1;
    uint64_t last = 1'000'000 + c.work_us;
    for (uint64_t at : c.changes) {
      // Unfilled entries of changes are zero and stand for no change.
      if (!at) continue;
      pacer.note(at, ++generation, false);
      last = at;
    }
    // A final note at the latest time carries the asked flag; with no changes it repeats
    // generation 1, so only asked can make a frame wait.
    pacer.note(last, generation, c.asked);
    EXPECT_EQ(pacer.waiting(), c.due_us != 0) << c.name;
    if (c.due_us) {
      EXPECT_EQ(pacer.due_us(), c.due_us) << c.name;
    }
  }
}

// A back end with no pace of its own, no input and nothing to ask for.
class PlainBackend : public platform::DisplayBackend {
 public:
  platform::FramePace pace() const override { return {0, 0, 0, 0}; }
  bool open(const platform::Framebuffer&) override { return true; }
  void close() override {}
  void poll(const platform::Framebuffer&, InputRules&) override {}
  bool wants_frame() const override { return false; }
};

// A back end that records what it is asked to do.
class FakeBackend : public PlainBackend {
 public:
  explicit FakeBackend(std::vector<std::string>& log, bool pointer)
      : log_(log), pointer_(pointer) {}
  // Logs each rectangle as left,top-right,bottom with right and bottom one past the last pixel, so
  // the lone pixel at 5,10 reads 5,10-6,11.
  void present(const platform::Frame& frame) override {
    std::string line = "changed";
    for (const platform::PictureArea& a : frame.changed)
      line += " " + std::to_string(a.left) + "," + std::to_string(a.top) + "-" +
              std::to_string(a.right) + "," + std::to_string(a.bottom);
    if (frame.pointer_visible)
      line += " pointer " + std::to_string(frame.pointer_x) + "," + std::to_string(frame.pointer_y);
    log_.push_back(line);
  }
  bool draws_pointer() const override { return pointer_; }
  void set_title(const std::string& title) override { log_.push_back("title " + title); }
  void move_pointer(int16_t x, int16_t y) override {
    log_.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }

 private:
  std::vector<std::string>& log_;
  bool pointer_;
};

// Run for a back end that draws the pointer and for one that does not: only the first gets frames
// when the pointer alone changes, while both are told of a warp.
TEST(ShownDisplay, TellsTheBackEndWhatChanged) {
  for (bool draws_pointer : {true, false}) {
    std::vector<std::string> log;
    platform::ShownDisplay display(std::make_unique<FakeBackend>(log, draws_pointer));
    auto picture = std::make_unique<platform::Framebuffer>();
    Record sink;
    display.set_title("KIV");
    ASSERT_TRUE(display.open(*picture));
    display.pump(*picture, sink);  // the first frame: everything
    display.pump(*picture, sink);  // nothing changed
    // Pixels are indexed row times 640 plus column: these are 5,10 and 600,12.
    picture->pixels[10 * 640 + 5] = 4;
    picture->pixels[12 * 640 + 600] = 4;
    ++picture->generation;
    display.pump(*picture, sink);
    display.set_pointer_visible(true);
    display.pump(*picture, sink);
    // A warp moves the back end's pointer and hands the program a buttonless mouse report at the
    // new place, the only line the sink ever gets.
    display.warp_pointer(100, 50);
    display.pump(*picture, sink);
    // Two pixels far apart are two rectangles of one pixel each.
    std::vector<std::string> expected = {"title KIV", "changed 0,0-640,480",
                                         "changed 5,10-6,11 600,12-601,13"};
    if (draws_pointer) expected.push_back("changed pointer 320,240");
    expected.push_back("move 100,50");
    if (draws_pointer) expected.push_back("changed pointer 100,50");
    EXPECT_EQ(log, expected) << (draws_pointer ? "a window" : "a terminal");
    EXPECT_EQ(sink.lines, std::vector<std::string>{"mouse 100,50 0"});
  }
}

// A back end that keeps its own copy of the picture from the changed
// rectangles alone, as a window does.
class CopyingBackend : public PlainBackend {
 public:
  explicit CopyingBackend(std::vector<uint8_t>& copy) : copy_(copy) {}
  void present(const platform::Frame& frame) override {
    const platform::Framebuffer& picture = frame.picture;
    copy_.resize(picture.pixels.size());
    for (const platform::PictureArea& a : frame.changed)
      for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
          copy_[y * picture.width + x] = picture.pixels[y * picture.width + x];
  }

 private:
  std::vector<uint8_t>& copy_;
};

TEST(ShownDisplay, TheChangedRectanglesAloneKeepACopyOfThePicture) {
  // Frames of scattered pixels, runs and blocks, drawn by a fixed generator:
  // after each one the copy made from the changed rectangles is the picture.
  std::vector<uint8_t> copy;
  platform::ShownDisplay display(std::make_unique<CopyingBackend>(copy));
  auto picture = std::make_unique<platform::Framebuffer>();
  Record sink;
  ASSERT_TRUE(display.open(*picture));
  // A fixed seed for a linear congruential step, so every run draws the same 200 frames.
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) % below;
  };
  for (int frame = 0; frame < 200; ++frame) {
    // One to twelve shapes a frame; every third frame, starting at frame 0, draws blocks up to 120
    // by 90, the others up to 4 by 4.
    const int shapes = 1 + static_cast<int>(next(12));
    for (int i = 0; i < shapes; ++i) {
      const int x = static_cast<int>(next(640)), y = static_cast<int>(next(480));
      const int w = 1 + static_cast<int>(next(frame % 3 ? 4 : 120));
      const int h = 1 + static_cast<int>(next(frame % 3 ? 4 : 90));
      const auto colour = static_cast<uint8_t>(next(16));
      for (int yy = y; yy < std::min(y + h, 480); ++yy)
        for (int xx = x; xx < std::min(x + w, 640); ++xx) picture->pixels[yy * 640 + xx] = colour;
    }
    ++picture->generation;
    display.pump(*picture, sink);
    ASSERT_EQ(copy.size(), picture->pixels.size());
    // A pixel changed but left out of every rectangle would leave the copy stale and fail here.
    ASSERT_TRUE(std::equal(copy.begin(), copy.end(), picture->pixels.begin())) << "frame " << frame;
  }
}

}  // namespace
