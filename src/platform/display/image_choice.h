// What the environment lets the terminal display use.
//
// Colour: none where the user asks for none (NO_COLOR set to anything, as
// the no-color.org convention has it) or the terminal says it has none
// (TERM=dumb): the picture is then drawn with symbols in the terminal's own
// two colours and its texts without colour. Images are colour too, so they
// go with it.
//
// Images: inside tmux the outer terminal's image protocol is announced
// (TERM_PROGRAM, TERM) but tmux drops the images, which would leave a blank
// screen; there the picture is drawn with symbols unless the user sets
// KIV_TERMINAL_IMAGES=1 (a tmux that passes images through).
#pragma once

namespace platform {

// `environment`: NAME=VALUE entries, ending with a null pointer.
bool terminal_colours_allowed(char** environment);
bool terminal_images_allowed(char** environment);

}  // namespace platform
