// The drawing library against SDL2_gfx: the same shapes drawn into 640x480
// software surfaces (ours: the indexed framebuffer; SDL's: an 8-bit
// palettised surface and a 32-bit one behind its software renderer). Each
// shape is drawn filled and outlined by both. Where a surface's pixels start
// matters to both (SDL's block fills are slowest on a 64-byte boundary), so
// every shape is drawn with its pixels starting at several offsets from one.
// After the runs a table gives, per shape, how many times faster ours is at
// its slowest offset than SDL2_gfx at its best surface and offset, and the
// smallest of these ratios; then the whole-screen clear against a plain
// memset of the framebuffer. On a busy machine, run with repetitions
// (--benchmark_repetitions=3): each surface then counts its fastest run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/arith.h"
#include "drawing/bars.h"
#include "drawing/ellipse.h"
#include "drawing/fonts.h"
#include "drawing/pie.h"
#include "drawing/polygon.h"
#include "drawing/state.h"
#include "drawing/text.h"
#include "platform/framebuffer.h"

#ifdef KIV_HAVE_SDL2_GFX
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#endif

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Bytes from a 64-byte boundary at which a surface's pixels start: any for
// one byte a pixel, whole pixels for 32 bits.
constexpr int kByteOffsets[] = {0, 1, 2, 3, 4, 8, 16, 32};
constexpr int kPixelOffsets[] = {0, 4, 8, 16, 32};

// Pixels of `bytes` starting `offset` bytes past a 64-byte boundary.
struct OffsetPixels {
  std::vector<uint8_t> storage;
  uint8_t* pixels;
  OffsetPixels(size_t bytes, int offset) : storage(bytes + 128) {
    auto address = reinterpret_cast<uintptr_t>(storage.data());
    pixels = storage.data() + ((64 - address % 64) % 64) + offset;
  }
};

// ---- the shapes -----------------------------------------------------------------

const char kLine[] = "KIV V3.7 - Enter drive letter, F1 for help, any other key";
const char kStrokedLine[] = "123.4 M Free";
const int16_t kPolygon[] = {40, 30, 400, 15, 600, 250, 300, 460, 20, 300};
struct Pie {
  int16_t start, end;
};
const Pie kPies[] = {{0, 97}, {97, 200}, {200, 360}};

// ---- ours -------------------------------------------------------------------------

// The framebuffer starting at the benchmark's offset (its argument).
struct Ours {
  OffsetPixels buffer;
  gfx::Surface surface;
  gfx::State state;
  explicit Ours(const benchmark::State& st)
      : buffer(kWidth * kHeight, static_cast<int>(st.range(0))),
        surface{buffer.pixels, kWidth, kWidth, kHeight} {
    gfx::set_colour(state, 15);
    gfx::set_fill_style(state, gfx::kSolidFill, 2);
  }
};

void BM_ours_full_screen_bar(benchmark::State& st) {
  Ours o(st);
  for (auto _ : st) benchmark::DoNotOptimize(gfx::bar(o.surface, o.state, 0, 0, 639, 479));
}

void BM_ours_pie_slices(benchmark::State& st) {
  Ours o(st);
  for (auto _ : st)
    for (const Pie& p : kPies)
      benchmark::DoNotOptimize(gfx::pie_slice(o.surface, o.state, 159, 239, p.start, p.end, 119));
}

void BM_ours_filled_ellipses(benchmark::State& st) {
  Ours o(st);
  for (auto _ : st)
    for (int i = 0; i < 4; ++i)
      benchmark::DoNotOptimize(gfx::fill_ellipse(o.surface, o.state, 100 + 120 * i, 240, 50, 80));
}

void BM_ours_filled_polygon(benchmark::State& st) {
  Ours o(st);
  for (auto _ : st) benchmark::DoNotOptimize(gfx::fill_polygon(o.surface, o.state, 5, kPolygon));
}

void BM_ours_text_8x8(benchmark::State& st) {
  Ours o(st);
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
  Ours o(st);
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

void at_each_offset(benchmark::internal::Benchmark* b) {
  for (int offset : kByteOffsets) b->Arg(offset);
}

BENCHMARK(BM_ours_full_screen_bar)->Apply(at_each_offset);
BENCHMARK(BM_ours_pie_slices)->Apply(at_each_offset);
BENCHMARK(BM_ours_filled_ellipses)->Apply(at_each_offset);
BENCHMARK(BM_ours_filled_polygon)->Apply(at_each_offset);
BENCHMARK(BM_ours_text_8x8)->Apply(at_each_offset);
BENCHMARK(BM_ours_text_stroked)->Apply(at_each_offset);
BENCHMARK(BM_clear_screen);
BENCHMARK(BM_memset_framebuffer);

// ---- SDL2_gfx ---------------------------------------------------------------------

#ifdef KIV_HAVE_SDL2_GFX

// A surface of 8 or 32 bits a pixel at one offset, with its renderer. Each
// lives for the whole program.
struct Sdl {
  int bytes_per_pixel;
  OffsetPixels buffer;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Sdl(int bits, int offset)
      : bytes_per_pixel(bits / 8), buffer(size_t{kWidth} * kHeight * (bits / 8), offset) {
    surface = SDL_CreateRGBSurfaceWithFormatFrom(
        buffer.pixels, kWidth, kHeight, bits, kWidth * bytes_per_pixel,
        bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_XRGB8888);
    if (surface && bits == 8) {
      SDL_Color colours[16];
      for (int i = 0; i < 16; ++i) {
        uint32_t rgb = platform::kPalette[static_cast<size_t>(i)];
        colours[i] = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                      static_cast<Uint8>(rgb), 255};
      }
      SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
    }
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
      for (int x = 0; x < kWidth * bytes_per_pixel; ++x)
        if (pixels[y * surface->pitch + x] != 0) return true;
    st.SkipWithError("SDL2_gfx drew nothing");
    return false;
  }
};

// The surface of the benchmark's arguments: bits a pixel, offset.
Sdl& sdl(const benchmark::State& st) {
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<Sdl>> surfaces;
  auto& slot = surfaces[{st.range(0), st.range(1)}];
  if (!slot)
    slot = std::make_unique<Sdl>(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
  return *slot;
}

// Colours 2 (fill) and 15 (outline) of the palette.
#define FILL 0x00, 0xAA, 0x00, 255
#define OUTLINE 0xFF, 0xFF, 0xFF, 255

void BM_sdl_full_screen_bar(benchmark::State& st) {
  Sdl& s = sdl(st);
  auto draw = [&] { return boxRGBA(s.renderer, 0, 0, 639, 479, FILL); };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

void BM_sdl_pie_slices(benchmark::State& st) {
  Sdl& s = sdl(st);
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
  Sdl& s = sdl(st);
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
  Sdl& s = sdl(st);
  Sint16 xs[5], ys[5];
  for (int i = 0; i < 5; ++i) {
    xs[i] = kPolygon[2 * i];
    ys[i] = kPolygon[2 * i + 1];
  }
  auto draw = [&] {
    return filledPolygonRGBA(s.renderer, xs, ys, 5, FILL) |
           polygonRGBA(s.renderer, xs, ys, 5, OUTLINE);
  };
  if (!s.ready(st, draw)) return;
  for (auto _ : st) benchmark::DoNotOptimize(draw());
}

void BM_sdl_text_8x8(benchmark::State& st) {
  Sdl& s = sdl(st);
  // SDL2_gfx keeps its glyphs as textures of the renderer that drew them
  // first; setting the font again drops them for this surface's renderer.
  gfxPrimitivesSetFont(nullptr, 8, 8);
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
  Sdl& s = sdl(st);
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

void on_each_surface(benchmark::internal::Benchmark* b) {
  for (int offset : kByteOffsets) b->Args({8, offset});
  for (int offset : kPixelOffsets) b->Args({32, offset});
}

BENCHMARK(BM_sdl_full_screen_bar)->Apply(on_each_surface);
BENCHMARK(BM_sdl_pie_slices)->Apply(on_each_surface);
BENCHMARK(BM_sdl_filled_ellipses)->Apply(on_each_surface);
BENCHMARK(BM_sdl_filled_polygon)->Apply(on_each_surface);
BENCHMARK(BM_sdl_text_8x8)->Apply(on_each_surface);
BENCHMARK(BM_sdl_text_stroked)->Apply(on_each_surface);

#endif

// ---- the ratios -------------------------------------------------------------------

// Keeps each run's time per iteration and prints the comparisons at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, each surface keeps its fastest: the machine's other
    // work only ever slows a run down.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto& timed = times_[run.run_name.function_name];
      double ns = run.GetAdjustedCPUTime();
      auto same = std::find_if(timed.begin(), timed.end(),
                               [&](const Timed& t) { return t.args == run.run_name.args; });
      if (same == timed.end())
        timed.push_back({run.run_name.args, ns});
      else
        same->ns = std::min(same->ns, ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf(
        "\nCPU time; ours at its slowest offset, SDL2_gfx at its best surface "
        "(bits a pixel/offset)\n");
    std::printf("%-16s %9s %9s %12s %9s\n", "shape", "ours ns", "SDL ns", "SDL's best", "x faster");
    double smallest = 0;
    const char* smallest_shape = "";
    for (const char* shape : {"full_screen_bar", "pie_slices", "filled_ellipses", "filled_polygon",
                              "text_8x8", "text_stroked"}) {
      Timed ours = slowest(std::string("BM_ours_") + shape);
      Timed sdl = fastest(std::string("BM_sdl_") + shape);
      if (ours.ns <= 0) continue;
      if (sdl.ns <= 0) {
        std::printf("%-16s %9.0f %9s %12s %9s\n", shape, ours.ns, "-", "-", "-");
        continue;
      }
      double ratio = sdl.ns / ours.ns;
      std::printf("%-16s %9.0f %9.0f %12s %9.1f\n", shape, ours.ns, sdl.ns, sdl.args.c_str(),
                  ratio);
      if (smallest == 0 || ratio < smallest) {
        smallest = ratio;
        smallest_shape = shape;
      }
    }
    if (smallest > 0) std::printf("smallest ratio: %.1fx (%s)\n", smallest, smallest_shape);
    double clear = fastest("BM_clear_screen").ns, fill = fastest("BM_memset_framebuffer").ns;
    if (clear > 0 && fill > 0)
      std::printf("\nclear_screen %.0f ns, memset %.0f ns: %.2f x the memset\n", clear, fill,
                  clear / fill);
  }

 private:
  struct Timed {
    std::string args;
    double ns = 0;
  };
  Timed fastest(const std::string& name) const { return pick(name, true); }
  Timed slowest(const std::string& name) const { return pick(name, false); }
  Timed pick(const std::string& name, bool fastest) const {
    auto found = times_.find(name);
    if (found == times_.end() || found->second.empty()) return {};
    auto by_time = [](const Timed& a, const Timed& b) { return a.ns < b.ns; };
    return fastest ? *std::min_element(found->second.begin(), found->second.end(), by_time)
                   : *std::max_element(found->second.begin(), found->second.end(), by_time);
  }
  std::map<std::string, std::vector<Timed>> times_;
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
