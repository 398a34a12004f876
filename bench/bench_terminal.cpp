// The terminal display's picture: how long turning the 640x480 framebuffer
// into terminal text takes (it must stay well under the 66 ms between two
// frames), and how many bytes a frame sends, for a 160x50 terminal of each
// kind. "changed" redraws a picture whose pie hatching and one bar moved
// (most cells of the pie differ from the ones shown); "unchanged" one that
// is all on the screen already. The CPU column counts the work of all
// threads.
#include <benchmark/benchmark.h>

#ifdef KIV_HAVE_CHAFA

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/display/terminal_picture.h"
#include "platform/framebuffer.h"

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

void render(benchmark::State& state, const char* term, bool changed) {
  char term_entry[64];
  std::snprintf(term_entry, sizeof term_entry, "TERM=%s", term);
  char colorterm[] = "COLORTERM=truecolor";
  char lang[] = "LANG=C.UTF-8";
  bool true_colour = std::string_view(term) == "xterm-256color";
  char* environment[] = {term_entry, lang, true_colour ? colorterm : nullptr, nullptr};
  platform::TerminalPicture picture(environment);
  picture.fit(640, 480, 160, 50);
  static platform::Framebuffer fb;
  int shift = 0;
  paint(fb, shift);
  std::string out;
  picture.render(fb, out);
  size_t bytes = 0;
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      paint(fb, ++shift);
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

void BM_TrueColourSymbolsChanged(benchmark::State& s) { render(s, "xterm-256color", true); }
void BM_TrueColourSymbolsUnchanged(benchmark::State& s) { render(s, "xterm-256color", false); }
void BM_Indexed16SymbolsChanged(benchmark::State& s) { render(s, "linux", true); }
void BM_SixelsChanged(benchmark::State& s) { render(s, "mlterm", true); }

BENCHMARK(BM_TrueColourSymbolsChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TrueColourSymbolsUnchanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Indexed16SymbolsChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SixelsChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

#endif  // KIV_HAVE_CHAFA

BENCHMARK_MAIN();
