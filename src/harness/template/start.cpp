// The template home's program: the machine of make_machine, the picture kept
// in the session's framebuffer (no display), time virtual; runs the program
// once with no arguments and prints how it ended.
#include <cstdio>
#include <string>

#include "control/main_routine.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "platform/trace.h"

int main(int argc, char** argv) {
  std::string error;
  auto machine = platform::make_machine(argc > 1 ? argv[1] : "", error);
  if (!machine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  platform::Session& run = platform::start_session(std::move(machine));
  run.clock().set_virtual_time(true);
  const std::string program = platform::machine().program_path();
  const char* dos_argv[] = {program.c_str()};
  const int code = kiv::kiv_main(1, dos_argv);
  std::printf("\nprogram ended with %d\n", code);
  return 0;
}
