#include "platform/display/terminal_picture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/display/kitty_image.h"
#include "platform/display/terminal_image.h"
#include "platform/display/terminal_screen.h"
#include "platform/display/terminal_text.h"

#ifdef KIV_HAVE_CHAFA
#include "platform/display/chafa_library.h"
#endif

#include "platform/display/image_choice.h"

namespace platform {

void pixel_at_cell(const TerminalArea& area, int width, int height, int column, int row, int16_t& x,
                   int16_t& y) {
  int c = std::clamp(column - 1 - area.column, 0, std::max(area.columns, 1) - 1);
  int r = std::clamp(row - 1 - area.row, 0, std::max(area.rows, 1) - 1);
  x = static_cast<int16_t>((2 * c + 1) * width / (2 * std::max(area.columns, 1)));
  y = static_cast<int16_t>((2 * r + 1) * height / (2 * std::max(area.rows, 1)));
}

#ifdef KIV_HAVE_CHAFA

namespace {

// The terminal display is made only once libchafa has loaded.
const ChafaLibrary& chafa() { return *chafa_library(); }

// Without a size from the terminal, a cell is taken as twice as high as wide.
constexpr int kDefaultCellWidth = 10;
constexpr int kDefaultCellHeight = 20;
// The largest sixel image of a terminal that says it draws sixels only in
// its device attributes and does not tell its limit.
constexpr int kAnsweredSixelLimit = 1000;

const char* environment_value(char** environment, const char* name) {
  size_t length = std::strlen(name);
  for (char** entry = environment; entry && *entry; ++entry)
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return *entry + length + 1;
  return nullptr;
}

// The locale's character set is UTF-8 (the first of LC_ALL, LC_CTYPE and
// LANG that is set decides, as for every program).
bool utf8_locale(char** environment) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = environment_value(environment, name);
    if (!value || !*value) continue;
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

ChafaCanvasMode canvas_mode(TerminalCaps::Colours colours) {
  switch (colours) {
    case TerminalCaps::Colours::true_colour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    // The first 16 of 256 colours follow the terminal's theme; the other
    // 240 are fixed.
    case TerminalCaps::Colours::indexed_256:
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalCaps::Colours::indexed_16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalCaps::Colours::two:
      return CHAFA_CANVAS_MODE_FGBG;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

ChafaPixelMode pixel_mode(TerminalCaps::Pixels pixels) {
  switch (pixels) {
    case TerminalCaps::Pixels::symbols:
      return CHAFA_PIXEL_MODE_SYMBOLS;
    case TerminalCaps::Pixels::sixels:
      return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalCaps::Pixels::kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case TerminalCaps::Pixels::iterm2:
      return CHAFA_PIXEL_MODE_ITERM2;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

}  // namespace

struct TerminalPicture::Chafa {
  ChafaTermInfo* term_info = nullptr;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;  // the whole picture, as an image
  // Canvases one cell row high, by their width in cells, for the symbols.
  std::vector<ChafaCanvas*> rows;

  void drop_canvas() {
    if (canvas) chafa().canvas_unref(canvas);
    if (config) chafa().canvas_config_unref(config);
    canvas = nullptr;
    config = nullptr;
    for (ChafaCanvas* row : rows)
      if (row) chafa().canvas_unref(row);
    rows.clear();
  }
  ~Chafa() {
    drop_canvas();
    if (symbols) chafa().symbol_map_unref(symbols);
    if (term_info) chafa().term_info_unref(term_info);
  }
};

// The symbol picture, made cell by cell: each cell is sampled from the
// framebuffer as 8 by 8 colours (each the average of the pixels it covers),
// so a cell's symbol depends on its own pixels only and can be made again
// alone when they change.
struct TerminalPicture::Symbols {
  int width = 0, height = 0;  // the framebuffer the samples are taken from
  // Per sample column (row): the pixels it averages, [first, end).
  std::vector<int> x_first, x_end, y_first, y_end;
  // Per pixel column (row): the cells whose samples read it.
  std::vector<int> column_first, column_last, row_first, row_last;
  std::vector<uint8_t> seen;  // the pixels the cells were made from
  bool seen_valid = false;
  std::vector<uint8_t> dirty;       // per cell of the area
  std::vector<TerminalCell> cells;  // per cell of the area
  std::vector<uint8_t> samples;     // RGBA of one row of cells
  uint64_t text_version = 0;
  bool texts_valid = false;
  TextPlacement texts;
  // The framebuffer with the strokes of the texts shown as characters
  // taken out: what the symbols are made from.
  std::vector<uint8_t> picture;
  std::vector<TerminalCell> screen;  // per cell of the terminal
};

namespace {

// Split `pixels` into `count` samples: each reads at least one pixel, and
// together they cover every pixel.
void split(int pixels, int count, std::vector<int>& first, std::vector<int>& end) {
  first.resize(static_cast<size_t>(count));
  end.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int a = static_cast<int>(int64_t{i} * pixels / count);
    int b = static_cast<int>((int64_t{i + 1} * pixels + count - 1) / count);
    first[static_cast<size_t>(i)] = std::min(a, pixels - 1);
    end[static_cast<size_t>(i)] = std::max(b, a + 1);
  }
}

// For each pixel, the first and last cell whose samples read it.
void cells_reading(const std::vector<int>& first, const std::vector<int>& end, int pixels,
                   std::vector<int>& cell_first, std::vector<int>& cell_last) {
  cell_first.assign(static_cast<size_t>(pixels), -1);
  cell_last.assign(static_cast<size_t>(pixels), -1);
  for (size_t sample = 0; sample < first.size(); ++sample) {
    int cell = static_cast<int>(sample) / TerminalPicture::kCellSamples;
    for (int p = first[sample]; p < std::min(end[sample], pixels); ++p) {
      size_t i = static_cast<size_t>(p);
      if (cell_first[i] < 0) cell_first[i] = cell;
      cell_last[i] = cell;
    }
  }
}

// The colours a cell of the 16-colour picture can need: the palette and the
// even mixes of two of its colours. A true-colour cell is given the nearest
// of them, so that neighbouring cells share their colours and one colour
// sequence serves a whole run of cells.
constexpr std::array<uint32_t, 136> kCellColours = [] {
  std::array<uint32_t, 136> colours{};
  size_t n = 0;
  for (size_t a = 0; a < 16; ++a)
    for (size_t b = a; b < 16; ++b) {
      uint32_t mix = 0;
      for (int shift : {16, 8, 0})
        mix |= (((kPalette[a] >> shift & 0xFF) + (kPalette[b] >> shift & 0xFF)) / 2) << shift;
      colours[n++] = mix;
    }
  return colours;
}();

int32_t nearest_cell_colour(int32_t rgb) {
  if (rgb < 0) return rgb;
  uint32_t best = 0;
  int best_distance = 1 << 30;
  for (uint32_t colour : kCellColours) {
    int distance = 0;
    for (int shift : {16, 8, 0}) {
      int d = static_cast<int>(static_cast<uint32_t>(rgb) >> shift & 0xFF) -
              static_cast<int>(colour >> shift & 0xFF);
      distance += d * d;
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = colour;
    }
  }
  return static_cast<int32_t>(best);
}

}  // namespace

TerminalPicture::TerminalPicture(char** environment)
    : chafa_(std::make_unique<Chafa>()),
      symbols_(std::make_unique<Symbols>()),
      screen_(std::make_unique<TerminalScreen>()),
      image_(std::make_unique<TerminalImage>()) {
  // One thread: the cells made at a time are few, and a pool's hand-over
  // costs more than it saves.
  chafa().set_n_threads(1);
  chafa_->term_info = chafa().term_db_detect(chafa().term_db_get_default(), environment);
  ChafaTermInfo* info = chafa_->term_info;
  if (chafa().term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    caps_.pixels = TerminalCaps::Pixels::kitty;
  else if (chafa().term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    caps_.pixels = TerminalCaps::Pixels::sixels;
  else if (chafa().term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    caps_.pixels = TerminalCaps::Pixels::iterm2;
  images_allowed_ = terminal_images_allowed(environment);
  if (!images_allowed_) caps_.pixels = TerminalCaps::Pixels::symbols;

  if (chafa().term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    caps_.colours = TerminalCaps::Colours::true_colour;
  else if (chafa().term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    caps_.colours = TerminalCaps::Colours::indexed_256;
  else if (chafa().term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    caps_.colours = TerminalCaps::Colours::indexed_16;
  else
    caps_.colours = TerminalCaps::Colours::two;
  if (!terminal_colours_allowed(environment)) caps_.colours = TerminalCaps::Colours::two;

  caps_.utf8 = utf8_locale(environment);
  const char* term = environment_value(environment, "TERM");
  caps_.console_font = term && std::strcmp(term, "linux") == 0;

  // Block symbols draw the pies and bars best; the Linux console's font
  // has only the halves and shades of them.
  chafa_->symbols = chafa().symbol_map_new();
  int tags = CHAFA_SYMBOL_TAG_SPACE;
  if (!caps_.utf8)
    tags |= CHAFA_SYMBOL_TAG_ASCII;
  else if (caps_.console_font)
    tags |= CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID;
  else
    tags |= CHAFA_SYMBOL_TAG_BLOCK;
  chafa().symbol_map_add_by_tags(chafa_->symbols, static_cast<ChafaSymbolTags>(tags));
}

TerminalPicture::~TerminalPicture() = default;

void TerminalPicture::use_sixels() {
  if (!images_allowed_ || caps_.pixels != TerminalCaps::Pixels::symbols) return;
  caps_.pixels = TerminalCaps::Pixels::sixels;
  // Known by its answer alone, the terminal is most likely xterm, which
  // draws no sixel image larger than 1000 by 1000 pixels unless set
  // otherwise, and does not say so when asked.
  if (sixel_width_ == 0) {
    sixel_width_ = kAnsweredSixelLimit;
    sixel_height_ = kAnsweredSixelLimit;
  }
  fit(width_, height_, columns_, rows_);
}

void TerminalPicture::set_sixel_limit(int width, int height) {
  if (width <= 0 || height <= 0) return;
  sixel_width_ = width;
  sixel_height_ = height;
  fit(width_, height_, columns_, rows_);
}

void TerminalPicture::set_cell_pixels(int width, int height) {
  if (width <= 0 || height <= 0) return;
  cell_width_ = width;
  cell_height_ = height;
  fit(width_, height_, columns_, rows_);
}

void TerminalPicture::fit(int width, int height, int columns, int rows) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  // An image touching the bottom row would scroll the screen.
  int usable_rows = caps_.pixels == TerminalCaps::Pixels::symbols ? rows_ : std::max(rows_ - 1, 1);
  int cell_width = cell_width_ > 0 ? cell_width_ : kDefaultCellWidth;
  int cell_height = cell_height_ > 0 ? cell_height_ : kDefaultCellHeight;
  // The 640 by 350 screen is shown at the same 4:3 as 640 by 480.
  int shape_height = width_ * 3 / 4;
  gint fit_columns = columns_;
  gint fit_rows = usable_rows;
  // A terminal draws no sixel image larger than it allows (xterm: none at
  // all), so the picture takes fewer cells there.
  if (caps_.pixels == TerminalCaps::Pixels::sixels && sixel_width_ > 0) {
    fit_columns = std::clamp(sixel_width_ / cell_width, 1, columns_);
    fit_rows = std::clamp(sixel_height_ / cell_height, 1, usable_rows);
  }
  chafa().calc_canvas_geometry(width_, shape_height, &fit_columns, &fit_rows,
                               static_cast<gfloat>(cell_width) / static_cast<gfloat>(cell_height),
                               TRUE, FALSE);
  area_.columns = std::clamp<int>(fit_columns, 1, columns_);
  area_.rows = std::clamp<int>(fit_rows, 1, usable_rows);
  area_.column = (columns_ - area_.columns) / 2;
  area_.row = (usable_rows - area_.rows) / 2;
  make_canvas();
  if (caps_.pixels == TerminalCaps::Pixels::sixels || caps_.pixels == TerminalCaps::Pixels::kitty)
    image_->fit(caps_.pixels == TerminalCaps::Pixels::kitty ? TerminalImage::Protocol::kitty
                                                            : TerminalImage::Protocol::sixels,
                area_, cell_width, cell_height, cell_width_ > 0);
}

void TerminalPicture::make_canvas() {
  chafa_->drop_canvas();
  ChafaCanvasConfig* config = chafa().canvas_config_new();
  chafa().canvas_config_set_geometry(config, area_.columns, area_.rows);
  chafa().canvas_config_set_canvas_mode(config, canvas_mode(caps_.colours));
  chafa().canvas_config_set_pixel_mode(config, pixel_mode(caps_.pixels));
  chafa().canvas_config_set_symbol_map(config, chafa_->symbols);
  chafa().canvas_config_set_cell_geometry(config, cell_width_ > 0 ? cell_width_ : kDefaultCellWidth,
                                          cell_height_ > 0 ? cell_height_ : kDefaultCellHeight);
  // The picture's colours are the 16 of the palette: keep them as they are.
  chafa().canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_->config = config;
  chafa_->canvas = chafa().canvas_new(config);
  symbols_->width = 0;
  symbols_->texts_valid = false;
  screen_->reset(columns_, rows_, caps_.colours);
}

void TerminalPicture::clear(std::string& out) { screen_->clear(out); }

void TerminalPicture::render(const Framebuffer& framebuffer, std::string& out) {
  if (!chafa_->canvas) return;
  if (symbols())
    render_symbols(framebuffer, out);
  else
    render_image(framebuffer, out);
}

// Sixels and kitty's images are made here; an iTerm2 image by libchafa,
// whole every time.
void TerminalPicture::render_image(const Framebuffer& framebuffer, std::string& out) {
  if (caps_.pixels != TerminalCaps::Pixels::iterm2) {
    image_->render(framebuffer, out);
    return;
  }
  int width = framebuffer.width;
  int height = framebuffer.height;
  size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  rgba_.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t rgb = kPalette[framebuffer.pixels[i] & 15];
    rgba_[4 * i] = static_cast<uint8_t>(rgb >> 16);
    rgba_[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
    rgba_[4 * i + 2] = static_cast<uint8_t>(rgb);
    rgba_[4 * i + 3] = 0xFF;
  }
  chafa().canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(),
                                 width, height, width * 4);
  GString* printed = chafa().canvas_print(chafa_->canvas, chafa_->term_info);
  cursor_to(area_.column, area_.row, out);
  out.append(printed->str, printed->len);
  chafa().string_free(printed, TRUE);
}

// Sample the framebuffer anew for its size and the area: every cell must be
// made.
void TerminalPicture::sample_geometry(const Framebuffer& framebuffer) {
  Symbols& s = *symbols_;
  s.width = framebuffer.width;
  s.height = framebuffer.height;
  split(s.width, area_.columns * kCellSamples, s.x_first, s.x_end);
  split(s.height, area_.rows * kCellSamples, s.y_first, s.y_end);
  cells_reading(s.x_first, s.x_end, s.width, s.column_first, s.column_last);
  cells_reading(s.y_first, s.y_end, s.height, s.row_first, s.row_last);
  s.seen_valid = false;
  s.cells.assign(static_cast<size_t>(area_.columns) * static_cast<size_t>(area_.rows),
                 TerminalCell{});
}

// Mark the cells that read a pixel which changed since they were made.
void TerminalPicture::mark_changed_cells() {
  Symbols& s = *symbols_;
  if (!s.seen_valid) {
    s.dirty.assign(s.cells.size(), 1);
    s.seen = s.picture;
    s.seen_valid = true;
    return;
  }
  s.dirty.assign(s.cells.size(), 0);
  for (int y = 0; y < s.height; ++y) {
    size_t row = static_cast<size_t>(y) * static_cast<size_t>(s.width);
    const uint8_t* now = s.picture.data() + row;
    uint8_t* seen = s.seen.data() + row;
    if (std::memcmp(now, seen, static_cast<size_t>(s.width)) == 0) continue;
    int r0 = s.row_first[static_cast<size_t>(y)], r1 = s.row_last[static_cast<size_t>(y)];
    for (int x = 0; x < s.width; ++x) {
      if (now[x] == seen[x]) continue;
      seen[x] = now[x];
      for (int r = r0; r <= r1; ++r)
        for (int c = s.column_first[static_cast<size_t>(x)];
             c <= s.column_last[static_cast<size_t>(x)]; ++c)
          s.dirty[static_cast<size_t>(r * area_.columns + c)] = 1;
    }
  }
}

// Make the symbols of `count` cells of one row, from `column` on.
void TerminalPicture::make_cells(int row, int column, int count) {
  Symbols& s = *symbols_;
  size_t index = static_cast<size_t>(count);
  if (chafa_->rows.size() <= index) chafa_->rows.resize(index + 1, nullptr);
  ChafaCanvas*& canvas = chafa_->rows[index];
  if (!canvas) {
    ChafaCanvasConfig* config = chafa().canvas_config_copy(chafa_->config);
    chafa().canvas_config_set_geometry(config, count, 1);
    chafa().canvas_config_set_cell_geometry(config, kCellSamples, kCellSamples);
    canvas = chafa().canvas_new(config);
    chafa().canvas_config_unref(config);
  }
  int across = count * kCellSamples;
  // In two colours every colour but black is ink: the dark ones (the
  // pie's green, the bars' red) would otherwise vanish into the paper.
  const bool two = caps_.colours == TerminalCaps::Colours::two;
  s.samples.resize(static_cast<size_t>(across) * kCellSamples * 4);
  uint8_t* out = s.samples.data();
  for (int v = row * kCellSamples; v < (row + 1) * kCellSamples; ++v) {
    int y0 = s.y_first[static_cast<size_t>(v)], y1 = s.y_end[static_cast<size_t>(v)];
    for (int u = column * kCellSamples; u < column * kCellSamples + across; ++u) {
      int x0 = s.x_first[static_cast<size_t>(u)], x1 = s.x_end[static_cast<size_t>(u)];
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int y = y0; y < y1; ++y) {
        const uint8_t* line = s.picture.data() + static_cast<size_t>(y) * s.width;
        for (int x = x0; x < x1; ++x, ++n) {
          uint32_t rgb = two ? ((line[x] & 15) ? 0xFFFFFFu : 0u) : kPalette[line[x] & 15];
          r += rgb >> 16;
          g += rgb >> 8 & 0xFF;
          b += rgb & 0xFF;
        }
      }
      *out++ = static_cast<uint8_t>(r / n);
      *out++ = static_cast<uint8_t>(g / n);
      *out++ = static_cast<uint8_t>(b / n);
      *out++ = 0xFF;
    }
  }
  chafa().canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, s.samples.data(), across,
                                 kCellSamples, across * 4);
  for (int i = 0; i < count; ++i) {
    TerminalCell& cell = s.cells[static_cast<size_t>(row * area_.columns + column + i)];
    gint fg = -1, bg = -1;
    chafa().canvas_get_raw_colors_at(canvas, i, 0, &fg, &bg);
    cell.ch = chafa().canvas_get_char_at(canvas, i, 0);
    if (caps_.colours == TerminalCaps::Colours::two) fg = bg = -1;
    // No foreground colour: the cell is all background.
    if (fg < 0) fg = bg;
    if (caps_.colours == TerminalCaps::Colours::true_colour) {
      fg = nearest_cell_colour(fg);
      bg = nearest_cell_colour(bg);
    }
    cell.fg = fg;
    cell.bg = bg;
  }
}

void TerminalPicture::render_symbols(const Framebuffer& framebuffer, std::string& out) {
  Symbols& s = *symbols_;
  if (s.width != framebuffer.width || s.height != framebuffer.height) sample_geometry(framebuffer);
  const TextLayer& layer = framebuffer.texts;
  if (!s.texts_valid || s.text_version != layer.version()) {
    s.texts = place_texts(layer, framebuffer.width, framebuffer.height, area_, columns_, rows_,
                          caps_.utf8);
    s.text_version = layer.version();
    s.texts_valid = true;
  }
  take_out_texts(framebuffer);
  mark_changed_cells();
  for (int row = 0; row < area_.rows; ++row) {
    const uint8_t* dirty = s.dirty.data() + static_cast<size_t>(row * area_.columns);
    for (int column = 0; column < area_.columns;) {
      if (!dirty[column]) {
        ++column;
        continue;
      }
      int first = column;
      while (column < area_.columns && dirty[column]) ++column;
      make_cells(row, first, column - first);
    }
  }
  compose(out);
}

// The picture without the strokes of the texts shown as characters: each
// stroke pixel takes the colour of the pixel before it on its row that is
// no stroke, so a text over a pie leaves the pie.
void TerminalPicture::take_out_texts(const Framebuffer& framebuffer) {
  Symbols& s = *symbols_;
  size_t pixels = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
  s.picture.assign(framebuffer.pixels.begin(),
                   framebuffer.pixels.begin() + static_cast<std::ptrdiff_t>(pixels));
  for (const PlacedText& text : s.texts.placed) {
    int x0 = std::max<int>(text.box.x, 0), x1 = std::min<int>(text.box.x + text.box.width, s.width);
    int y0 = std::max<int>(text.box.y, 0);
    int y1 = std::min<int>(text.box.y + text.box.height, s.height);
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = s.picture.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width);
      uint8_t paper = x0 > 0 ? row[x0 - 1] : 0;
      if (paper == text.colour) paper = 0;
      for (int x = x0; x < x1; ++x) {
        if (row[x] == text.colour)
          row[x] = paper;
        else
          paper = row[x];
      }
    }
  }
}

// The terminal's cells: the symbols in the area, each text's characters
// over them, and blanks around.
void TerminalPicture::compose(std::string& out) {
  Symbols& s = *symbols_;
  s.screen.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), screen_->blank());
  for (int row = 0; row < area_.rows; ++row)
    std::copy_n(s.cells.begin() + static_cast<std::ptrdiff_t>(row * area_.columns), area_.columns,
                s.screen.begin() +
                    static_cast<std::ptrdiff_t>((area_.row + row) * columns_ + area_.column));
  int32_t black = terminal_colour(0, caps_.colours);
  for (size_t i = 0; i < s.screen.size(); ++i) {
    const TextCell& text = s.texts.cells[i];
    TerminalCell& cell = s.screen[i];
    if (!text.ch) continue;
    int32_t ink = terminal_colour(text.colour, caps_.colours);
    // On the cell's background, or its other colour where that is the
    // text's own; on black where both are.
    int32_t paper = cell.bg != ink ? cell.bg : cell.fg != ink ? cell.fg : black;
    if (caps_.colours == TerminalCaps::Colours::two) paper = -1;
    cell = {text.ch, ink, paper};
  }
  screen_->update(s.screen, out);
}

std::string_view TerminalPicture::parting() const {
  return caps_.pixels == TerminalCaps::Pixels::kitty ? kKittyDeleteAll : std::string_view();
}

#endif  // KIV_HAVE_CHAFA

}  // namespace platform
