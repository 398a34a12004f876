// A machine profile: any text, read as TOML and checked key by key.
#include "platform/sim/profile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)platform::parse_profile(text, "fuzz.toml", error);
  return 0;
}
