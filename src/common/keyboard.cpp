#include "common/keyboard.h"

#include "platform/pc.h"

namespace kiv {

// The BIOS peek answers 0 for an empty buffer and -1 for the break entry.
bool key_entry_waiting() { return pc::bios_key_peek() != 0; }

bool key_code_waiting() { return pc::bios_key_peek() > 0; }

}  // namespace kiv
