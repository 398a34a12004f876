// The processor's own name shortened for the processor line: the words that
// say nothing left out, whole words within the line, and the font size.
#include <gtest/gtest.h>

#include "probe/processor_brand.h"
#include "probe/sysinfo.h"

namespace {

TEST(ProcessorBrand, ShortNamesForTheLine) {
  // One case: the brand text, the shortened name written into the buffer, and the font size
  // returned. The size follows the name's length here: 10 characters ("ABCDEFGHIJ") get 2, 11 to
  // 19 characters get 1, 21 or more ("AMD Ryzen 7 PRO 7840U") get kiv::kBrandInSmallType, and an
  // empty name gets 0.
  struct brand_case {
    const char* brand;
    const char* name;
    int16_t size;
  };
  // "(R)", "(TM)", "CPU", "Processor", the clock after "@", core counts such as "96-Core" and
  // trailing graphics names are left out. A single 36-letter word is cut to its first 32 letters.
  // "CPU @ 2.00GHz" leaves nothing, so it gives the same empty name and size 0 as an empty brand.
  const brand_case cases[] = {
      {"AMD EPYC 9R14 96-Core Processor", "AMD EPYC 9R14", 1},
      {"11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz", "Core i7-1185G7", 1},
      {"Intel(R) Xeon(R) Platinum 8375C CPU @ 2.90GHz", "Xeon Platinum 8375C", 1},
      {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", "Pentium G4560", 1},
      {"AMD Ryzen 7 5800H with Radeon Graphics", "AMD Ryzen 7 5800H", 1},
      {"Hygon C86 7185 32-core Processor", "Hygon C86 7185", 1},
      {"Intel(R) N100", "Intel N100", 2},
      {"Intel(R) Core(TM) i5 CPU", "Core i5", 2},
      {"Common KVM processor", "Common KVM", 2},
      {"AMD Athlon(tm) 64 X2 Dual Core Processor 4200+", "AMD Athlon 64 X2 Dual Core 4200+",
       kiv::kBrandInSmallType},
      {"QEMU Virtual CPU version 2.5+", "QEMU Virtual version 2.5+", kiv::kBrandInSmallType},
      {"Oxide Virtual Turin-like Processor", "Oxide Virtual Turin-like", kiv::kBrandInSmallType},
      {"AMD Ryzen 7 PRO 7840U w/ Radeon 780M Graphics", "AMD Ryzen 7 PRO 7840U",
       kiv::kBrandInSmallType},
      {"Intel(R) Core(TM) Ultra 7 155H", "Core Ultra 7 155H", 1},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", kiv::kBrandInSmallType},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF",
       kiv::kBrandInSmallType},
      {"ABCDEFGHIJ", "ABCDEFGHIJ", 2},
      {"ABCDEFGHIJK", "ABCDEFGHIJK", 1},
      {"CPU @ 2.00GHz", "", 0},
      {"", "", 0},
  };
  for (const brand_case& c : cases) {
    // The buffer is not initialised, so each check of the name relies on the function writing a
    // terminated string, including an empty one.
    char name[kiv::kBrandSize];
    EXPECT_EQ(kiv::shorten_processor_brand(c.brand, name), c.size) << c.brand;
    EXPECT_STREQ(name, c.name) << c.brand;
  }
}

}  // namespace
