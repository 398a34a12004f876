// The user's choices: the keyword file KIV.CFG and the command line.
#pragma once

#include <cstdint>

namespace kiv {

// Three colour numbers for the used, free and total space of a drive.
struct color_scheme {
  int16_t used_color;
  int16_t free_color;
  int16_t total_color;
};

constexpr color_scheme kDefaultColors{2, 14, 4};
constexpr color_scheme kAltColor1{3, 5, 14};
constexpr color_scheme kAltColor2{6, 10, 12};
constexpr color_scheme kAltColor3{4, 3, 14};

struct settings {
  int16_t wrap_drive = 3;  // the drive after Z: C, or A after SET FLOPPY
  bool detail = false;
  bool small_time = false;
  bool international = false;
  color_scheme colors = kDefaultColors;
  bool direct_video = false;  // switched on at start-up, off by option B
};

// Read KIV.CFG from the current directory; a missing file changes nothing.
void read_config();
// Take the drive letter and the options S and B from the DOS command line
// (argv[0] is the program's path).
void read_command_line(int argc, const char* const* argv);

}  // namespace kiv
