// The picture's texts as terminal characters: each text of the text layer
// placed on the terminal's cell grid where it stands in the picture, in its
// colour, so that words and figures read at any terminal size.
//
// A line drawn in pieces is placed as one, its characters side by side.
// Where texts would share a cell the one of higher rank wins (the program
// ranks its texts as it draws them, settextrank; drawing order decides
// between equals); the loser moves down to the first rows where it fits, or is
// left out (searching up when no row below is free). A text is never cut inside a figure: only one
// wider than the whole terminal is cut, before the figure that does not fit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/terminal_picture.h"
#include "platform/text_layer.h"

namespace platform {

struct TextCell {
  uint32_t ch = 0;  // Unicode; 0 where no text stands
  uint8_t colour = 0;
};

// A text shown as characters: where its strokes lie in the picture.
struct PlacedText {
  TextBox box;
  uint8_t colour = 0;
};

struct TextPlacement {
  std::vector<TextCell> cells;  // the terminal's cells, row by row
  std::vector<PlacedText> placed;
};

// The cells of a `columns` by `rows` terminal holding text, for a picture
// of `width` by `height` pixels shown over `area`, and the texts placed.
// Without UTF-8 only ASCII is written ('?' for the rest).
TextPlacement place_texts(const TextLayer& layer, int width, int height, const TerminalArea& area,
                          int columns, int rows, bool utf8);

}  // namespace platform
