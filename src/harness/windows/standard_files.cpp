#include "harness/standard_files.h"

namespace harness {

// A Windows process whose standard handles are missing writes nowhere: no
// later file can take their place, so there is nothing to open.
void open_closed_standard_files() {}

}  // namespace harness
