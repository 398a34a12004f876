// How a machine writes its facts in the PC's own words: the numbers and bit
// fields every machine answers alike, kept here so that no two machines
// encode them differently.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace platform {

using pc::kErrorInvalidDrive;
using pc::kNoSuchDrive;
using pc::kRemoteDriveBit;

// INT 11h: bit 0 set when there are floppy drives, bits 6-7 their number
// minus one (at most four).
constexpr uint16_t equipment_word(unsigned floppies) {
  if (floppies == 0) return 0x0000;
  const unsigned count = floppies > 4 ? 4 : floppies;
  return static_cast<uint16_t>(0x0001 | (count - 1) << 6);
}

// The CMOS byte at `index` (bit 7, the NMI mask, ignored): 17h/18h hold the
// extended memory in K, low and high byte, held to what two bytes can say.
// Nothing else of the CMOS is asked for; it reads 0.
constexpr uint8_t cmos_byte(uint8_t index, uint32_t extended_kb) {
  const uint16_t kb = static_cast<uint16_t>(extended_kb > 0xFFFF ? 0xFFFF : extended_kb);
  switch (index & 0x7F) {
    case 0x17:
      return static_cast<uint8_t>(kb & 0xFF);
    case 0x18:
      return static_cast<uint8_t>(kb >> 8);
    default:
      return 0;
  }
}

}  // namespace platform
