// Standard input, output and error opened on /dev/null where the caller
// closed them, before any other file is opened: otherwise the next file
// (the trace) would take descriptor 1 and receive what is meant for the
// terminal.
#pragma once

namespace harness {

void open_closed_standard_files();

// Push standard output's last bytes out; `exit_code`, or 1 with a line on
// standard error when any of its output was lost (a full disk, a closed
// pipe's reader).
int finish_standard_output(int exit_code);

}  // namespace harness
