// The framebuffer as text a terminal draws: a sixel or kitty image of our
// own making, an iTerm2 image made with libchafa, otherwise Unicode
// block symbols in true colour, 256 or 16 colours, as the terminal allows,
// with the picture's texts written over them as characters. The picture
// keeps the screen's 4:3 shape, fitted and centred in the terminal. With
// symbols only the cells whose pixels or texts changed are made and sent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

class TerminalImage;
class TerminalScreen;
struct TextCell;

// What the terminal can draw.
struct TerminalCaps {
  enum class Pixels { symbols, sixels, kitty, iterm2 };
  enum class Colours { true_colour, indexed_256, indexed_16, two };
  Pixels pixels = Pixels::symbols;
  Colours colours = Colours::indexed_16;
  bool utf8 = true;           // block symbols; ASCII otherwise
  bool console_font = false;  // the Linux console: halves and shades only
};

// The cells the picture covers (0-based).
struct TerminalArea {
  int column = 0;
  int row = 0;
  int columns = 1;
  int rows = 1;
};

// One screen pixel in the middle of a cell of `area` (cells 1-based, as
// terminals report them; cells outside the area count as its nearest edge).
void pixel_at_cell(const TerminalArea& area, int width, int height, int column, int row, int16_t& x,
                   int16_t& y);

class TerminalPicture {
 public:
  // Colour samples a symbol cell is made from, across and down.
  static constexpr int kCellSamples = 8;

  // Learns the terminal from the environment (TERM, COLORTERM, the locale
  // and the variables terminals set) through chafa's terminal database.
  explicit TerminalPicture(char** environment);
  ~TerminalPicture();
  TerminalPicture(const TerminalPicture&) = delete;
  TerminalPicture& operator=(const TerminalPicture&) = delete;

  // The terminal said it draws sixels (its answer to ESC [ c).
  void use_sixels();
  // The largest sixel image the terminal draws, where it tells it.
  void set_sixel_limit(int width, int height);
  // One character cell's size in pixels, where the terminal tells it.
  void set_cell_pixels(int width, int height);
  // Fit a picture of `width` by `height` pixels into a terminal of
  // `columns` by `rows` cells; the terminal's screen counts as cleared.
  void fit(int width, int height, int columns, int rows);
  const TerminalArea& area() const { return area_; }
  // The picture is drawn with symbols, its texts as characters.
  bool symbols() const { return caps_.pixels == TerminalCaps::Pixels::symbols; }
  // Append what clears the terminal's screen for a picture drawn anew.
  void clear(std::string& out);
  // Append what brings the terminal up to date with the framebuffer.
  void render(const Framebuffer& framebuffer, std::string& out);
  // What must be written when the terminal is given back.
  std::string_view parting() const;

 private:
  struct Chafa;
  struct Symbols;
  void make_canvas();
  void render_image(const Framebuffer& framebuffer, std::string& out);
  void render_symbols(const Framebuffer& framebuffer, std::string& out);
  void sample_geometry(const Framebuffer& framebuffer);
  void take_out_texts(const Framebuffer& framebuffer);
  void mark_changed_cells();
  void make_cells(int row, int column, int count);
  void compose(std::string& out);
  TerminalCaps caps_;
  bool images_allowed_ = true;  // not inside tmux, or asked for
  int cell_width_ = 0;
  int cell_height_ = 0;
  int sixel_width_ = 0;  // 0: no limit told
  int sixel_height_ = 0;
  int width_ = 640;
  int height_ = 480;
  int columns_ = 80;
  int rows_ = 24;
  TerminalArea area_;
  std::unique_ptr<Chafa> chafa_;
  std::vector<uint8_t> rgba_;
  std::unique_ptr<Symbols> symbols_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<TerminalImage> image_;  // sixels and kitty's images
};

}  // namespace platform
