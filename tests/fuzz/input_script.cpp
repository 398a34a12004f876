// An input script: any text, read as TOML [[input]] entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)platform::parse_input(text, "fuzz.toml", error);
  return 0;
}
