/*
 * Reads the processor's brand text through CPUID. read_processor_brand checks the highest extended
 * leaf, then gathers the registers of the three brand leaves into twelve words.
 * brand_from_registers turns those words into trimmed text.
 */
#include "platform/linux/processor_brand.h"

#include <cstdint>

#include "platform/linux/cpu_steps.h"

namespace platform {
namespace {

constexpr uint32_t kExtendedLeaves = 0x80000000;
constexpr uint32_t kFirstBrandLeaf = 0x80000002;
constexpr uint32_t kLastBrandLeaf = 0x80000004;

}  // namespace

std::string brand_from_registers(const uint32_t (&words)[12]) {
  std::string text;
  // Each word gives its four bytes low byte first, in the register order eax, ebx, ecx, edx of
  // each leaf.
  for (uint32_t word : words)
    for (int b = 0; b < 4; ++b) text += static_cast<char>(word >> (8 * b));
  // The text ends at its first NUL.
  size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string read_processor_brand() {
  // When leaf 80000000h reports a highest leaf below 80000004h, there is no brand text.
  if (cpu_steps::cpuid(kExtendedLeaves).eax < kLastBrandLeaf) return "";
  uint32_t words[12];
  for (uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
    pc::CpuidResult r = cpu_steps::cpuid(leaf);
    // Leaf 80000002h fills words 0 to 3, 80000003h words 4 to 7, and 80000004h words 8 to 11.
    uint32_t* out = words + 4 * (leaf - kFirstBrandLeaf);
    out[0] = r.eax;
    out[1] = r.ebx;
    out[2] = r.ecx;
    out[3] = r.edx;
  }
  return brand_from_registers(words);
}

}  // namespace platform
