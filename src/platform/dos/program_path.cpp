// The program's own path, as DOS passes it to a program it starts.
#include "platform/dos/dos_machine.h"
#include "platform/dos/real_mode.h"

namespace dos {

// The path DOS put after the environment's last string and a word.
const char* program_path() {
  static char path[80];
  if (path[0] != 0) return path;
  const uint16_t segment = far_read16(program_memory.psp_segment, 0x2C);
  uint16_t offset = 0;
  while (far_read8(segment, offset) != 0 ||
         far_read8(segment, static_cast<uint16_t>(offset + 1)) != 0)
    ++offset;
  offset = static_cast<uint16_t>(offset + 4);
  for (unsigned i = 0; i + 1 < sizeof path; ++i) {
    path[i] = static_cast<char>(far_read8(segment, static_cast<uint16_t>(offset + i)));
    if (path[i] == 0) break;
  }
  return path;
}

}  // namespace dos
