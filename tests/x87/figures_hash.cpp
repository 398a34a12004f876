// The drive figures of many drive geometries, as one hash of every figure's
// bits and texts, and the free percentage of one geometry known to come out
// differently when the x87 computes in its own 64-bit precision. Built for
// the host's doubles and for 32-bit x87 code: the two must print the same.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "control/run_state.h"
#include "drive/space_figures.h"

kiv::run_state kiv::the_run;

namespace {

uint64_t hash = 1469598103934665603ull;

void mix(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
}

void mix_double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  mix(&bits, sizeof bits);
}

void compute(uint32_t bytes_per_sector, uint32_t sectors_per_cluster, uint64_t total,
             uint64_t avail) {
  kiv::drive_figures& f = kiv::the_run.drive_figures;
  f.bytes_per_sector = bytes_per_sector;
  f.sectors_per_cluster = sectors_per_cluster;
  f.total_clusters = total;
  f.avail_clusters = avail;
  kiv::compute_drive_figures();
}

}  // namespace

int main() {
#ifdef KIV_X87_DOUBLE_PRECISION
  // What the DOS build does after the processor probe: round every result
  // to a double's 53 bits.
  uint16_t control = 0x027F;
  asm volatile("fldcw %0" : : "m"(control));
#endif
  kiv::copy_label_templates();
  const uint32_t sector_sizes[] = {512, 1024};
  const uint32_t cluster_sizes[] = {1, 4, 64};
  for (uint32_t bytes : sector_sizes)
    for (uint32_t sectors : cluster_sizes)
      for (uint64_t total = 1; total <= 400; ++total)
        for (uint64_t avail = 0; avail <= total; ++avail) {
          compute(bytes, sectors, total, avail);
          const kiv::drive_figures& f = kiv::the_run.drive_figures;
          for (double d : {f.free_bytes, f.free_k, f.used_k, f.total_k, f.free_m, f.used_m,
                           f.total_m, f.used_angle})
            mix_double(d);
          mix(&f.percent_free, sizeof f.percent_free);
          mix(f.free_text, sizeof f.free_text);
          mix(f.used_text, sizeof f.used_text);
          mix(f.total_text, sizeof f.total_text);
        }
  compute(512, 1, 50, 29);
  std::printf("50 clusters of 512 bytes, 29 free: %d%% free\n",
              kiv::the_run.drive_figures.percent_free);
  std::printf("hash of all figures: %016llx\n", static_cast<unsigned long long>(hash));
  return 0;
}
