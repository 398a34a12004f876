// The program's main routine: start-up, the loop of drive passes, the exit.
#pragma once

namespace kiv {

// argv[0] is the program's own path as DOS passes it. Returns the exit code.
int kiv_main(int argc, const char* const* argv);

}  // namespace kiv
