// The PC's file services answered from memory, for fuzzing the program's
// readers without a machine: one file, KIV.CFG, whose contents the fuzzer
// sets. Pieces are handed out as the real service does (up to the size less
// one, ending after a line feed, NUL bytes counted).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void set_kiv_cfg(const uint8_t* data, size_t size);

}  // namespace fuzz
