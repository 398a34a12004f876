// KIV.EXE runs the program itself once started.
#include "control/main_routine.h"
#include "platform/dos/dos_machine.h"

int dos::run_program(int argc, const char** argv) { return kiv::kiv_main(argc, argv); }
