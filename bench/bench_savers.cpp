// The drawing cost of one whole saver cycle (star field, pie sweep, bar
// sweep, polygon sweep with its counter pages, ellipse trio) on the
// simulated PC. Its graphics calls cost no virtual time and its waits pass at
// once, so the real time measured is the drawing alone; it is reported beside
// the virtual time of the cycle's waits (waits_s) as the share the drawing
// adds (drawing_share, drawing_cpu_share). sim_drawing_share is what the
// default profile's modelled drawing costs add to the same waits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "common/random.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "platform/sim/profile.h"
#include "platform/sim/sim_machine.h"
#include "saver/scatter_savers.h"
#include "saver/sweep_savers.h"
#include "screen/screen_geom.h"

namespace {

// A simulated VGA PC in graphics mode; with `free_drawing` its graphics
// calls take no virtual time, otherwise the default profile's costs.
void start_pc(bool free_drawing) {
  platform::Profile profile = platform::default_profile();
  if (free_drawing) {
    profile.call_us = 0;
    profile.pixel_ns = 0;
  }
  auto machine = std::make_unique<platform::SimMachine>(std::move(profile));
  platform::start_session(std::move(machine));

  registerbgidriver(&egavga_driver);
  registerbgifont(&trip_font);
  registerbgifont(&litt_font);
  int16_t driver = DETECT;
  int16_t mode = 0;
  initgraph(&driver, &mode, " ");
  kiv::fill_screen_geom();
  kiv::setup_user_pattern();
  kiv::reset_rand15();
  kiv::saver_state_init();
}

// One cycle as the sequence runs it: each saver on a cleared screen.
void run_cycle() {
  bool (*const savers[])() = {kiv::saver_stars, kiv::saver_pies, kiv::saver_bars,
                              kiv::saver_polygons, kiv::saver_ellipses};
  for (auto* saver : savers) {
    kiv::clear_screen();
    benchmark::DoNotOptimize(saver());
  }
}

// The virtual seconds one cycle takes on a PC with the given drawing costs.
double cycle_virtual_s(bool free_drawing) {
  start_pc(free_drawing);
  uint64_t before = platform::session().clock().now_us();
  run_cycle();
  return static_cast<double>(platform::session().clock().now_us() - before) / 1e6;
}

void BM_SaverCycle(benchmark::State& state) {
  // What the simulated PC's default drawing costs add to the waits.
  const double sim_drawing_s = cycle_virtual_s(false) - cycle_virtual_s(true);
  start_pc(true);
  uint64_t virtual_us = 0;
  double drawing_s = 0, drawing_cpu_s = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    uint64_t before = platform::session().clock().now_us();
    run_cycle();
    virtual_us = platform::session().clock().now_us() - before;
    drawing_cpu_s += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    drawing_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double waits_s = static_cast<double>(virtual_us) / 1e6;
  const double cycles = static_cast<double>(state.iterations());
  state.counters["waits_s"] = waits_s;
  state.counters["drawing_ms"] = drawing_s / cycles * 1e3;
  // Drawing time per cycle as a share of the cycle's waits, in real time
  // and in processor time (the latter unaffected by a busy machine).
  state.counters["drawing_share"] = drawing_s / cycles / waits_s;
  state.counters["drawing_cpu_share"] = drawing_cpu_s / cycles / waits_s;
  state.counters["sim_drawing_share"] = sim_drawing_s / waits_s;
}
BENCHMARK(BM_SaverCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
