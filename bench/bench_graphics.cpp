// The drawing library against SDL2_gfx: the same shapes drawn into 640x480
// software surfaces of one byte a pixel (ours: the indexed framebuffer; SDL's:
// an 8-bit palettised surface behind its software renderer). Each shape is
// drawn filled and outlined by both. After the runs a table gives, per shape,
// how many times faster ours is, and the whole-screen clear against a plain
// memset of the framebuffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "graphics/arith.h"
#include "graphics/bars.h"
#include "graphics/ellipse.h"
#include "graphics/fonts.h"
#include "graphics/pie.h"
#include "graphics/polygon.h"
#include "graphics/state.h"
#include "graphics/text.h"

#ifdef KIV_HAVE_SDL2_GFX
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#endif

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// ---- the shapes -----------------------------------------------------------------

const char kLine[] = "KIV V3.7 - Enter drive letter, F1 for help, any other key";
const char kStrokedLine[] = "123.4 M Free";
const int16_t kPolygon[] = {40, 30, 400, 15, 600, 250, 300, 460, 20, 300};
struct Pie {
  int16_t start, end;
};
const Pie kPies[] = {{0, 97}, {97, 200}, {200, 360}};

// ---- ours -------------------------------------------------------------------------

struct Ours {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);
  gfx::Surface surface{pixels.data(), kWidth, kWidth, kHeight};
  gfx::State state;
  Ours() {
    gfx::set_colour(state, 15);
    gfx::set_fill_style(state, gfx::kSolidFill, 2);
  }
};

void BM_ours_full_screen_bar(benchmark::State& st) {
  Ours o;
  for (auto _ : st) benchmark::DoNotOptimize(gfx::bar(o.surface, o.state, 0, 0, 639, 479));
}

void BM_ours_pie_slices(benchmark::State& st) {
  Ours o;
  for (auto _ : st)
    for (const Pie& p : kPies)
      benchmark::DoNotOptimize(gfx::pie_slice(o.surface, o.state, 159, 239, p.start, p.end, 119));
}

void BM_ours_filled_ellipses(benchmark::State& st) {
  Ours o;
  for (auto _ : st)
    for (int i = 0; i < 4; ++i)
      benchmark::DoNotOptimize(gfx::fill_ellipse(o.surface, o.state, 100 + 120 * i, 240, 50, 80));
}

void BM_ours_filled_polygon(benchmark::State& st) {
  Ours o;
  for (auto _ : st) benchmark::DoNotOptimize(gfx::fill_polygon(o.surface, o.state, 5, kPolygon));
}

void BM_ours_text_8x8(benchmark::State& st) {
  Ours o;
  for (auto _ : st) benchmark::DoNotOptimize(gfx::draw_text(o.surface, o.state, 20, 469, kLine));
}

gfx::State stroked_state() {
  gfx::State state;
  gfx::set_colour(state, 11);
  gfx::set_text_style(state, gfx::kTriplexFont, gfx::kHorizontal, gfx::kUserCharSize);
  gfx::set_user_char_size(state, 5, 3, 5, 3);
  return state;
}

void BM_ours_text_stroked(benchmark::State& st) {
  Ours o;
  gfx::State state = stroked_state();
  for (auto _ : st)
    benchmark::DoNotOptimize(gfx::draw_text(o.surface, state, 59, 179, kStrokedLine));
}

// The screen blanked as the program does it, against a memset of the same
// framebuffer.
void BM_clear_screen(benchmark::State& st) {
  auto fb = std::make_unique<platform::Framebuffer>();
  gfx::Surface surface{fb->pixels.data(), fb->width, fb->width, fb->height};
  gfx::State state;
  gfx::set_colour(state, 0);
  gfx::set_fill_style(state, gfx::kSolidFill, 0);
  for (auto _ : st) {
    benchmark::DoNotOptimize(gfx::bar(surface, state, 0, 0, 800, 600));
    benchmark::ClobberMemory();
  }
}

void BM_memset_framebuffer(benchmark::State& st) {
  auto fb = std::make_unique<platform::Framebuffer>();
  for (auto _ : st) {
    std::memset(fb->pixels.data(), 0, static_cast<size_t>(fb->width * fb->height));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_ours_full_screen_bar);
BENCHMARK(BM_ours_pie_slices);
BENCHMARK(BM_ours_filled_ellipses);
BENCHMARK(BM_ours_filled_polygon);
BENCHMARK(BM_ours_text_8x8);
BENCHMARK(BM_ours_text_stroked);
BENCHMARK(BM_clear_screen);
BENCHMARK(BM_memset_framebuffer);

// ---- SDL2_gfx ---------------------------------------------------------------------

#ifdef KIV_HAVE_SDL2_GFX

// One surface and renderer for the whole program: SDL2_gfx caches its font
// glyphs per renderer, and a renderer made again at the same address would
// find the old ones.
struct Sdl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Sdl() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[16];
    for (int i = 0; i < 16; ++i) {
      uint32_t rgb = platform::kPalette[static_cast<size_t>(i)];
      colours[i] = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                    static_cast<Uint8>(rgb), 255};
    }
    if (surface) SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  // Clear the surface, draw once and see that pixels were written: a
  // primitive that fails quietly would otherwise look fast.
  template <class Draw>
  bool ready(benchmark::State& st, Draw draw) {
    if (!renderer) {
      st.SkipWithError(SDL_GetError());
      return false;
    }
    SDL_FillRect(surface, nullptr, 0);
    draw();
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixels[y * surface->pitch + x] != 0) return true;
    st.SkipWithError("SDL2_gfx drew nothing");
    return false;
  }
};

Sdl& sdl() {
  static Sdl the_sdl;
  return the_sdl;
}

// Colours 2 (fill) and 15 (outline) of the palette.
#define FILL 0x00, 0xAA, 0x00, 255
#define OUTLINE 0xFF, 0xFF, 0xFF, 255

void BM_sdl_full_screen_bar(benchmark::State& st) {
  Sdl& s = sdl();
  auto draw = [&] { return boxRGBA(s.renderer, 0, 0, 639, 479, FILL); };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

void BM_sdl_pie_slices(benchmark::State& st) {
  Sdl& s = sdl();
  auto draw = [&] {
    int rc = 0;
    for (const Pie& p : kPies) {
      // SDL2_gfx measures angles clockwise: mirror them.
      auto start = static_cast<Sint16>(360 - p.end), end = static_cast<Sint16>(360 - p.start);
      rc |= filledPieRGBA(s.renderer, 159, 239, 119, start, end, FILL);
      rc |= pieRGBA(s.renderer, 159, 239, 119, start, end, OUTLINE);
    }
    return rc;
  };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

void BM_sdl_filled_ellipses(benchmark::State& st) {
  Sdl& s = sdl();
  auto draw = [&] {
    int rc = 0;
    for (int i = 0; i < 4; ++i) {
      auto x = static_cast<Sint16>(100 + 120 * i);
      rc |= filledEllipseRGBA(s.renderer, x, 240, 50, 80, FILL);
      rc |= ellipseRGBA(s.renderer, x, 240, 50, 80, OUTLINE);
    }
    return rc;
  };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

void BM_sdl_filled_polygon(benchmark::State& st) {
  Sdl& s = sdl();
  Sint16 xs[5], ys[5];
  for (int i = 0; i < 5; ++i) {
    xs[i] = kPolygon[2 * i];
    ys[i] = kPolygon[2 * i + 1];
  }
  auto draw = [&] {
    return filledPolygonRGBA(s.renderer, xs, ys, 5, FILL) | polygonRGBA(s.renderer, xs, ys, 5, OUTLINE);
  };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

void BM_sdl_text_8x8(benchmark::State& st) {
  Sdl& s = sdl();
  auto draw = [&] { return stringRGBA(s.renderer, 20, 469, kLine, OUTLINE); };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

// The stroked line as the line segments our library draws for it.
struct Segment {
  Sint16 x0, y0, x1, y1;
};
std::vector<Segment> stroked_segments() {
  gfx::State state = stroked_state();
  const gfx::StrokeFont& font = gfx::kTriplexStrokes;
  auto scale = [](int units, int mult, int div) {
    return static_cast<int>(gfx::round_div(int64_t{units} * mult, div));
  };
  std::vector<Segment> out;
  int pen = 59;
  for (const char* p = kStrokedLine; *p; ++p) {
    const gfx::StrokeGlyph& g = font.glyphs[*p - font.first_code];
    bool down = false;
    int lx = 0, ly = 0;
    for (int i = 0; i < g.point_count; ++i) {
      const gfx::StrokePoint& pt = font.points[g.first_point + i];
      if (pt.x == gfx::kPenUp) {
        down = false;
        continue;
      }
      int x = pen + scale(pt.x - g.left, 5, 3), y = 179 + scale(pt.y - font.top, 5, 3);
      if (down)
        out.push_back({static_cast<Sint16>(lx), static_cast<Sint16>(ly), static_cast<Sint16>(x),
                       static_cast<Sint16>(y)});
      down = true;
      lx = x;
      ly = y;
    }
    pen += gfx::char_width(state.text, static_cast<uint8_t>(*p));
  }
  return out;
}

void BM_sdl_text_stroked(benchmark::State& st) {
  Sdl& s = sdl();
  std::vector<Segment> segments = stroked_segments();
  auto draw = [&] {
    int rc = 0;
    for (const Segment& g : segments)
      rc |= lineRGBA(s.renderer, g.x0, g.y0, g.x1, g.y1, 0x55, 0xFF, 0xFF, 255);
    return rc;
  };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

BENCHMARK(BM_sdl_full_screen_bar);
BENCHMARK(BM_sdl_pie_slices);
BENCHMARK(BM_sdl_filled_ellipses);
BENCHMARK(BM_sdl_filled_polygon);
BENCHMARK(BM_sdl_text_8x8);
BENCHMARK(BM_sdl_text_stroked);

#endif

// ---- the ratios -------------------------------------------------------------------

// Keeps each run's time per iteration and prints the comparisons at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        ns_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-20s %14s %14s %8s\n", "shape (CPU time)", "ours ns", "SDL2_gfx ns", "x faster");
    for (const char* shape : {"full_screen_bar", "pie_slices", "filled_ellipses",
                              "filled_polygon", "text_8x8", "text_stroked"}) {
      double ours = time_of(std::string("BM_ours_") + shape);
      double sdl = time_of(std::string("BM_sdl_") + shape);
      if (ours > 0 && sdl > 0)
        std::printf("%-20s %14.0f %14.0f %8.1f\n", shape, ours, sdl, sdl / ours);
      else if (ours > 0)
        std::printf("%-20s %14.0f %14s %8s\n", shape, ours, "-", "-");
    }
    double clear = time_of("BM_clear_screen"), fill = time_of("BM_memset_framebuffer");
    if (clear > 0 && fill > 0)
      std::printf("\nclear_screen %.0f ns, memset %.0f ns: %.2f x the memset\n", clear, fill,
                  clear / fill);
  }

 private:
  double time_of(const std::string& name) const {
    auto found = ns_.find(name);
    return found == ns_.end() ? 0 : found->second;
  }
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
