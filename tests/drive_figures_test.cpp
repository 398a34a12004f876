// The space figures of a drive and their texts: units by threshold, whole
// numbers truncated, the pie angle and the free percentage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/big_figures.h"
#include "control/run_state.h"
#include "drive/space_figures.h"

namespace {

// One drive per row: the four DOS values first, then every text, the pie angle and the free
// percentage expected from them, with the texts compared as C strings.
struct figures_case {
  const char* name;
  uint32_t sectors_per_cluster, bytes_per_sector;
  uint64_t total_clusters, avail_clusters;
  // Expected:
  const char* free_bytes_text;
  const char* free_text;
  const char* free_label;
  const char* used_text;
  const char* used_label;
  const char* total_text;
  const char* total_label;
  double used_angle;
  int16_t percent_free;
};

// Figures of a drive as the selection leaves its four DOS values.
const kiv::drive_figures& compute(uint32_t spc, uint32_t bps, uint64_t total, uint64_t avail) {
  // Writes the inputs into the shared run state and computes in place, so the returned reference
  // is the global figures and the next call overwrites what it shows.
  auto& figures = kiv::the_run.drive_figures;
  figures.sectors_per_cluster = spc;
  figures.bytes_per_sector = bps;
  figures.total_clusters = total;
  figures.avail_clusters = avail;
  kiv::compute_drive_figures();
  return figures;
}

TEST(DriveFigures, TextsUnitsAngleAndPercent) {
  // A worked row, 40 M with 1.5 M free: a cluster is 4 × 512 = 2048 bytes, so 768 free clusters
  // are 1572864 bytes or 1536 K, which is under the 2 M threshold and stays in K; the 19712 used
  // clusters are 38.5 M, truncated to 38; the angle is 360 × 19712 / 20480 = 346.5, and a free
  // share of 3.75 % truncates to 3.
  const std::vector<figures_case> cases = {
      {"exactly 2.0 M free stays in K", 4, 512, 20000, 1024, "2097152", "2048", "K FREE", "37",
       "M USED", "39", "M TOTAL", 341.568, 5},
      {"a little over 2.0 M free is given in M", 4, 512, 20000, 1025, "2099200", "2", "M FREE",
       "37", "M USED", "39", "M TOTAL", 341.55, 5},
      {"5 M with 3 M free: used 2.0 M and total 5 M in K", 4, 512, 2560, 1536, "3145728", "3",
       "M FREE", "2048", "K USED", "5120", "K TOTAL", 144, 60},
      {"exactly 10 M total stays in K; full drive", 4, 512, 5120, 0, "0", "0", "K FREE", "10",
       "M USED", "10240", "K TOTAL", 360, 0},
      {"a little over 10 M total is given in M; empty drive", 4, 512, 5121, 5121, "10487808", "10",
       "M FREE", "0", "K USED", "10", "M TOTAL", 0, 100},
      {"empty floppy of 2847 one-sector clusters", 1, 512, 2847, 2847, "1457664", "1423", "K FREE",
       "0", "K USED", "1423", "K TOTAL", 0, 100},
      {"40 M with 1.5 M free", 4, 512, 20480, 768, "1572864", "1536", "K FREE", "38", "M USED",
       "40", "M TOTAL", 346.5, 3},
      {"2^31 bytes free shown whole", 64, 512, 131072, 65536, "2147483648", "2048", "M FREE",
       "2048", "M USED", "4096", "M TOTAL", 180, 50},
      {"4 T disk with 3 T free: 100000 M and more in G", 8, 512, uint64_t{1} << 30,
       uint64_t{3} << 28, "3298534883328", "3072", "G FREE", "1024", "G USED", "4096", "G TOTAL",
       90, 75},
      {"just under 100000 M stays in M, 100000 M is given in G", 1, 1 << 20, 100000, 99999,
       "104856551424", "99999", "M FREE", "1024", "K USED", "97", "G TOTAL", 0.0036, 99},
      {"100000 G and more in T", 1, 1 << 30, 200000, 100000, "107374182400000", "97", "T FREE",
       "97", "T USED", "195", "T TOTAL", 180, 50},
      {"16 EiB of 4 KiB blocks, all free, in P with its exact byte count", 1, 4096,
       uint64_t{1} << 52, uint64_t{1} << 52, "18446744073709551616", "16384", "P FREE", "0",
       "K USED", "16384", "P TOTAL", 0, 100},
      {"no clusters at all: nothing divided", 4, 512, 0, 0, "0", "0", "K FREE", "0", "K USED", "0",
       "K TOTAL", 0, 0},
  };
  // The state is reset once for the whole table, so the rows run in order on the same figures, and
  // a row in K after a row in M also checks that the labels recover.
  kiv::the_run = kiv::run_state{};
  kiv::copy_label_templates();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& f =
        compute(c.sectors_per_cluster, c.bytes_per_sector, c.total_clusters, c.avail_clusters);
    EXPECT_STREQ(f.free_bytes_text, c.free_bytes_text);
    EXPECT_STREQ(f.free_text, c.free_text);
    EXPECT_STREQ(f.free_label, c.free_label);
    EXPECT_STREQ(f.used_text, c.used_text);
    EXPECT_STREQ(f.used_label, c.used_label);
    EXPECT_STREQ(f.total_text, c.total_text);
    EXPECT_STREQ(f.total_label, c.total_label);
    // The angle is a double, for example 360 × 18976 / 20000 = 341.568 in the first row, so it is
    // compared within a tolerance.
    EXPECT_NEAR(f.used_angle, c.used_angle, 1e-9);
    EXPECT_EQ(f.percent_free, c.percent_free);
    // The percentage text must be the plain decimal form of the stored number.
    EXPECT_EQ(std::to_string(f.percent_free), f.percent_free_text);
  }
}

TEST(DriveFigures, FiguresInBytesKAndM) {
  kiv::the_run = kiv::run_state{};
  kiv::copy_label_templates();
  // This is the same drive as the 40 M row, and every figure is a power-of-two fraction, so exact
  // double equality holds; used K is 40960 − 1536 = 39424.
  const auto& f = compute(4, 512, 20480, 768);
  EXPECT_EQ(f.free_bytes, 1572864.0);
  EXPECT_EQ(f.free_k, 1536.0);
  EXPECT_EQ(f.free_m, 1.5);
  EXPECT_EQ(f.total_k, 40960.0);
  EXPECT_EQ(f.total_m, 40.0);
  EXPECT_EQ(f.used_k, 39424.0);
  EXPECT_EQ(f.used_m, 38.5);
}

// The templates fill 30-character fields padded with zeros, and a figure
// given in M puts back only the first character when a later drive is in K.
TEST(DriveFigures, LabelsKeepTheirTemplates) {
  kiv::the_run = kiv::run_state{};
  auto& f = kiv::the_run.drive_figures;
  // Spoiling the field first shows that the copy writes all kLabelSize characters, the zero
  // padding included, and not just the visible text.
  for (char& ch : f.free_label) ch = 'x';
  kiv::copy_label_templates();
  const std::string zeros(kiv::kLabelSize, '\0');
  EXPECT_EQ(std::string(f.free_label, kiv::kLabelSize), "K FREE" + zeros.substr(6));
  EXPECT_EQ(std::string(f.used_label, kiv::kLabelSize), "K USED" + zeros.substr(6));
  EXPECT_EQ(std::string(f.total_label, kiv::kLabelSize), "K TOTAL" + zeros.substr(7));

  // 64 × 512 bytes × 65536 clusters is 2 GiB, or 2048 M free, which is above the 2 M threshold, so
  // the free label turns to M.
  compute(64, 512, 131072, 65536);
  EXPECT_STREQ(f.free_label, "M FREE");
  // The floppy's 1457664 free bytes are 1423 K, so all three labels must be back in K with their
  // zero padding intact.
  compute(1, 512, 2847, 2847);
  EXPECT_EQ(std::string(f.free_label, kiv::kLabelSize), "K FREE" + zeros.substr(6));
  EXPECT_EQ(std::string(f.used_label, kiv::kLabelSize), "K USED" + zeros.substr(6));
  EXPECT_EQ(std::string(f.total_label, kiv::kLabelSize), "K TOTAL" + zeros.substr(7));
}

}  // namespace

namespace {

// The free percentage of a drive of a present-day system (one with a mount
// point) is exact, as df's Use% is; a DOS drive keeps the quotient in
// floating point, which for 29 of 100 falls just short of 29.
TEST(DriveFigures, PercentIsExactForMountedFilesystems) {
  struct percent_case {
    uint64_t total, avail;
    const char* mount_point;
    int16_t percent_free;
  };
  // An empty mount point takes the DOS path, where 29 of 100 truncates to 28; with a mount point,
  // 1000002 of 1000003 still truncates to 99 and is not rounded up.
  const percent_case cases[] = {
      {100, 29, "", 28},           {100, 29, "/", 29}, {100, 57, "/srv", 57}, {3, 1, "/", 33},
      {1000003, 1000002, "/", 99}, {7, 7, "/", 100},   {7, 0, "/", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.avail) + " of " + std::to_string(c.total) + " at '" +
                 c.mount_point + "'");
    kiv::the_run = kiv::run_state{};
    kiv::copy_label_templates();
    auto& figures = kiv::the_run.drive_figures;
    // The mount point is set after the reset and before compute, so the computation sees it.
    std::snprintf(figures.mount_point, sizeof figures.mount_point, "%s", c.mount_point);
    EXPECT_EQ(compute(1, 4096, c.total, c.avail).percent_free, c.percent_free);
  }
}

}  // namespace

// Sizes as df -h gives them: rounded up in powers of 1024, a decimal only
// below 1000 and only where it carries a digit.
TEST(DriveFigures, SizesAsDfWritesThem) {
  // G is 2^30, so 252 G plus one byte rounds up to 252.1G, while exactly 252 G shows no decimal.
  constexpr uint64_t K = 1024, G = K * K * K;
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1536, "1.5K"},
      {1023 * K * K, "1023M"},
      {252 * G, "252G"},
      {252 * G + 1, "252.1G"},
      {95 * G + 700 * K * K, "95.7G"},
      {UINT64_MAX, "16E"},
  };
  for (const auto& c : cases) {
    char text[16];
    // The unit is chosen first and the number is then written in it without the letter; for zero
    // bytes the text stands alone, so the expected "0" carries no unit.
    const char unit = kiv::size_unit(c.bytes);
    kiv::format_size_in(c.bytes, unit, text, sizeof text);
    EXPECT_EQ(c.bytes == 0 ? std::string(text) : text + std::string(1, unit), c.text) << c.bytes;
  }
}
