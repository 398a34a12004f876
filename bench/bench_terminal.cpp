// The terminal display's picture: how long turning the 640x480 framebuffer
// into terminal text takes (it must stay well under the 66 ms between two
// frames), and how many bytes a frame sends, for a 160x50 terminal of each
// kind, its cells 10x20 pixels (images are scaled to them). "changed"
// redraws a picture whose pie hatching and one bar moved (most cells of the
// pie differ from the ones shown); "unchanged" one that is all on the
// screen already; "clock" one whose clock line alone changed. The CPU
// column counts the work of all threads.
#include <benchmark/benchmark.h>

#ifdef KIV_HAVE_CHAFA

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/display/terminal_picture.h"
#include "platform/framebuffer.h"
#include "platform/picture_file.h"

namespace {

// A drive-screen-like picture: a hatched disc, bars and thin lines.
void paint(platform::Framebuffer& fb, int shift) {
  fb.width = 640;
  fb.height = 480;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      int dx = x - 160, dy = y - 240;
      uint8_t colour = 0;
      if (dx * dx + dy * dy < 120 * 120) colour = ((x + y + shift) % 4) ? 2 : 10;
      if (x > 160 && y > 240 && dx * dx + dy * dy < 120 * 120) colour = 14;
      if (x > 420 && x < 460 && y > 300 + shift % 7) colour = 4;
      if (y % 40 == 0 && x > 340) colour = 11;
      fb.pixels[static_cast<size_t>(y * 640 + x)] = colour;
    }
  ++fb.generation;
}

enum class Change { none, picture, clock };

// The clock's line: a few rows of the picture, drawn anew every second.
void tick(platform::Framebuffer& fb, int second) {
  for (int y = 420; y < 440; ++y)
    for (int x = 60; x < 300; ++x)
      fb.pixels[static_cast<size_t>(y * 640 + x)] = ((x / 6 + second) % 5 == 0) ? 11 : 0;
  ++fb.generation;
}

void render(benchmark::State& state, const char* term, Change change) {
  char term_entry[64];
  std::snprintf(term_entry, sizeof term_entry, "TERM=%s", term);
  char colorterm[] = "COLORTERM=truecolor";
  char lang[] = "LANG=C.UTF-8";
  bool true_colour = std::string_view(term) == "xterm-256color";
  char* environment[] = {term_entry, lang, true_colour ? colorterm : nullptr, nullptr};
  platform::TerminalPicture picture(environment);
  picture.set_cell_pixels(10, 20);
  picture.fit(640, 480, 160, 50);
  static platform::Framebuffer fb;
  int shift = 0;
  paint(fb, shift);
  std::string out;
  picture.render(fb, out);
  state.counters["first_frame_bytes"] = static_cast<double>(out.size());
  size_t bytes = 0;
  for (auto _ : state) {
    if (change != Change::none) {
      state.PauseTiming();
      if (change == Change::picture)
        paint(fb, ++shift);
      else
        tick(fb, ++shift);
      state.ResumeTiming();
    }
    out.clear();
    picture.render(fb, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

// The first frame of the 486's drive screen (the picture in docs/screens),
// made whole each time as after a resize.
void first_frame(benchmark::State& state, const char* term) {
  char term_entry[64];
  std::snprintf(term_entry, sizeof term_entry, "TERM=%s", term);
  char lang[] = "LANG=C.UTF-8";
  char* environment[] = {term_entry, lang, nullptr};
  static platform::Framebuffer fb;
  if (!platform::read_png(KIV_SOURCE_DIR "/docs/screens/486dx.png", fb)) {
    state.SkipWithError("docs/screens/486dx.png cannot be read");
    return;
  }
  platform::TerminalPicture picture(environment);
  picture.set_cell_pixels(10, 20);
  std::string out;
  for (auto _ : state) {
    picture.fit(640, 480, 160, 50);
    out.clear();
    picture.render(fb, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(out.size());
}

void BM_DriveScreenSymbols(benchmark::State& s) { first_frame(s, "xterm-256color"); }
void BM_DriveScreenSixels(benchmark::State& s) { first_frame(s, "mlterm"); }
void BM_DriveScreenKitty(benchmark::State& s) { first_frame(s, "xterm-kitty"); }

void BM_TrueColourSymbolsChanged(benchmark::State& s) {
  render(s, "xterm-256color", Change::picture);
}
void BM_TrueColourSymbolsUnchanged(benchmark::State& s) {
  render(s, "xterm-256color", Change::none);
}
void BM_Indexed16SymbolsChanged(benchmark::State& s) { render(s, "linux", Change::picture); }
void BM_SixelsChanged(benchmark::State& s) { render(s, "mlterm", Change::picture); }
void BM_SixelsClock(benchmark::State& s) { render(s, "mlterm", Change::clock); }
void BM_KittyChanged(benchmark::State& s) { render(s, "xterm-kitty", Change::picture); }
void BM_KittyClock(benchmark::State& s) { render(s, "xterm-kitty", Change::clock); }

BENCHMARK(BM_DriveScreenSymbols)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DriveScreenSixels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DriveScreenKitty)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TrueColourSymbolsChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TrueColourSymbolsUnchanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Indexed16SymbolsChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SixelsChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SixelsClock)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_KittyChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_KittyClock)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

#endif  // KIV_HAVE_CHAFA

BENCHMARK_MAIN();
