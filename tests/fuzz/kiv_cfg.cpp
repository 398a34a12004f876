// KIV.CFG: any bytes, read by the program's settings reader.
#include <cstddef>
#include <cstdint>

#include "control/run_state.h"
#include "control/settings.h"
#include "memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kiv::the_run = kiv::run_state{};
  fuzz::set_kiv_cfg(data, size);
  kiv::read_config();
  return 0;
}
