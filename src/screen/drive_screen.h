// The drive screen: pies, legend, bars, memory figures, labels, prompt.
#pragma once

namespace kiv {

void draw_drive_screen();

}  // namespace kiv
