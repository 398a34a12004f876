// Setting up the host's drive letters from its mount table: a machine with
// tens of thousands of mounts (containers, automounts) must show its first
// screen at once, so the work grows in step with the mounts, not with their
// square. The reported complexity should read O(N) (or N log N).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/linux/drive_map.h"
#include "platform/linux/mount_table.h"

namespace {

// A root, then `count` ext4 mounts, every tenth stacked on the one before
// it at the same place, every seventh a bind mount of an earlier device.
std::vector<platform::MountEntry> mount_table(int count) {
  std::vector<platform::MountEntry> table;
  table.push_back({1, 1, "8:1", "/", "/", "ext4", "/dev/sda1"});
  for (int i = 0; i < count; ++i) {
    auto id = static_cast<uint32_t>(i + 2);
    bool stacked = i % 10 == 9;
    uint32_t parent = stacked ? id - 1 : 1;
    std::string place = "/srv/m" + std::to_string(stacked ? i - 1 : i);
    std::string device = "9:" + std::to_string(i % 7 == 6 ? i / 2 : i);
    table.push_back({id, parent, device, "/", place, "ext4", "/dev/x" + std::to_string(i)});
  }
  return table;
}

void BM_DriveLetters(benchmark::State& state) {
  auto table = mount_table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::DriveMap drives(table, 0);
    benchmark::DoNotOptimize(drives.drives().data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DriveLetters)
    ->RangeMultiplier(4)
    ->Range(1000, 256000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
