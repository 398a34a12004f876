// Whether the terminal display may send images at all. Inside tmux the
// outer terminal's image protocol is announced (TERM_PROGRAM, TERM) but tmux
// drops the images, which would leave a blank screen; there the picture is
// drawn with symbols unless the user sets KIV_TERMINAL_IMAGES=1 (a tmux
// that passes images through).
#pragma once

namespace platform {

// `environment`: NAME=VALUE entries, ending with a null pointer.
bool terminal_images_allowed(char** environment);

}  // namespace platform
