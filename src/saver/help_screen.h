// The help screen shown after the disc shower when F1 started the savers.
#pragma once

namespace kiv {

// Frame, usage text, a 2-second pause, then wait for a key and read it.
void show_help_screen();
// Four solid bars along the screen's edges: blue, red, green, yellow.
void draw_help_frame();
// The 14 usage lines in the 8 x 8 font, in the current drawing colour.
void draw_usage_text();

}  // namespace kiv
