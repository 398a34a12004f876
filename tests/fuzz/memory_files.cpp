/*
 * Answers the platform's file calls from the fuzzer's bytes: set_kiv_cfg stores them,
 * file_open_read opens them as handle 1 whatever the name, and file_read_piece copies pieces from
 * one shared cursor until file_close.
 */
#include "memory_files.h"

#include "control/run_state.h"
#include "platform/pc.h"

namespace kiv {
run_state the_run;
}

namespace {
const uint8_t* cfg_data = nullptr;
size_t cfg_size = 0;
size_t cfg_at = 0;
bool cfg_open = false;
}  // namespace

namespace fuzz {
void set_kiv_cfg(const uint8_t* data, size_t size) {
  cfg_data = data;
  cfg_size = size;
  cfg_at = 0;
  cfg_open = false;
}
}  // namespace fuzz

namespace pc {

FileHandle file_open_read(const char*) {
  // Only one open at a time; a second open returns 0 until file_close is called.
  if (cfg_open) return 0;
  cfg_open = true;
  cfg_at = 0;
  return 1;
}

int32_t file_read_piece(FileHandle handle, char* buffer, int32_t size) {
  if (handle != 1 || !cfg_open || size < 2) return 0;
  int32_t length = 0;
  while (length < size - 1 && cfg_at < cfg_size) {
    char c = static_cast<char>(cfg_data[cfg_at++]);
    buffer[length++] = c;
    if (c == '\n') break;
  }
  buffer[length] = 0;
  return length;
}

void file_close(FileHandle handle) {
  if (handle == 1) cfg_open = false;
}

}  // namespace pc
