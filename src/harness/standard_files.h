// Standard input, output and error opened on /dev/null where the caller
// closed them, before any other file is opened: otherwise the next file
// (the trace) would take descriptor 1 and receive what is meant for the
// terminal.
#pragma once

namespace harness {

void open_closed_standard_files();

}  // namespace harness
