// The terminal's key and mouse reports: any bytes, fed to the decoder in
// pieces of the sizes a slow link might give, then flushed after the
// escape wait.
#include "platform/display/terminal_input.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the piece size.
  size_t piece = data[0] % 16 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  platform::TerminalInputDecoder decoder;
  std::vector<platform::TerminalEvent> events;
  uint64_t now = 0;
  for (size_t at = 0; at < bytes.size(); at += piece, now += 3)
    decoder.feed(bytes.substr(at, piece), now, events);
  decoder.flush(now + 1000, events);
  return 0;
}
