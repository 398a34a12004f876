// The event loop of the drive screen.
#pragma once

namespace kiv {

enum class loop_end { next_pass, exit };

// Keep the drive screen alive until another drive pass or the exit is due.
loop_end event_loop();

}  // namespace kiv
