// Filesystem figures that make no sense (more available than total, sizes
// near 2^64, a block size of 0) are made consistent before the drive screen
// sees them: never a negative used figure, more than 100 % free or a pie
// beyond a full circle.
#include "platform/linux/fs_counts.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

struct Raw {
  uint64_t frsize, bsize, blocks, bfree, bavail;
};

struct statvfs make(const Raw& raw) {
  struct statvfs st {};
  st.f_frsize = raw.frsize;
  st.f_bsize = raw.bsize;
  st.f_blocks = raw.blocks;
  st.f_bfree = raw.bfree;
  st.f_bavail = raw.bavail;
  return st;
}

TEST(FsCounts, NonsenseIsMadeConsistent) {
  constexpr uint64_t kMax = UINT64_MAX;
  struct Case {
    const char* name;
    Raw raw;
    FsCounts expected;
  };
  const Case cases[] = {
      {"sane", {4096, 4096, 1000, 300, 200}, {4096, 1000, 300, 200}},
      {"available above total", {4096, 4096, 1000, 5000, 5000}, {4096, 1000, 1000, 1000}},
      {"available above free", {4096, 4096, 1000, 100, 200}, {4096, 1000, 200, 200}},
      {"no fragment size: the block size", {0, 512, 10, 5, 5}, {512, 10, 5, 5}},
      {"fragment size wins", {1024, 65536, 10, 5, 5}, {1024, 10, 5, 5}},
      {"no size at all", {0, 0, 10, 5, 5}, {0, 0, 0, 0}},
      {"counts of 2^64 - 1",
       {4096, 4096, kMax, kMax, kMax},
       {4096, kMax / 4096, kMax / 4096, kMax / 4096}},
      {"block of 2^64 - 1", {kMax, kMax, 3, 2, 1}, {UINT32_MAX, 3, 2, 1}},
      {"empty", {4096, 4096, 0, 0, 0}, {4096, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    FsCounts got = consistent_counts(make(c.raw));
    EXPECT_EQ(got.block_bytes, c.expected.block_bytes) << c.name;
    EXPECT_EQ(got.total_blocks, c.expected.total_blocks) << c.name;
    EXPECT_EQ(got.free_blocks, c.expected.free_blocks) << c.name;
    EXPECT_EQ(got.avail_blocks, c.expected.avail_blocks) << c.name;
    // What the drive screen relies on.
    EXPECT_LE(got.avail_blocks, got.free_blocks) << c.name;
    EXPECT_LE(got.free_blocks, got.total_blocks) << c.name;
    if (got.block_bytes) {
      EXPECT_LE(got.total_blocks, UINT64_MAX / got.block_bytes) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform
