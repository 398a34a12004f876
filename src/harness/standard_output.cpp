// Plain stdio, the same in every home.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "harness/standard_files.h"

namespace harness {

int finish_standard_output(int exit_code) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exit_code;
  std::fprintf(stderr, "kiv: cannot write to standard output: %s\n",
               std::strerror(errno ? errno : EIO));
  return 1;
}

}  // namespace harness
