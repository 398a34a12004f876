// The screen saver sequence: the opening disc shower, the help screen when
// asked for, then the endless cycle of five savers until a key is hit.
#pragma once

namespace kiv {

void run_screen_savers(bool help_requested);

}  // namespace kiv
