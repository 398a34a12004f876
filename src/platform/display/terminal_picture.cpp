#include "platform/display/terminal_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef KIV_HAVE_CHAFA
#include <chafa.h>
#endif

namespace platform {

void pixel_at_cell(const TerminalArea& area, int width, int height, int column, int row,
                   int16_t& x, int16_t& y) {
  int c = std::clamp(column - 1 - area.column, 0, std::max(area.columns, 1) - 1);
  int r = std::clamp(row - 1 - area.row, 0, std::max(area.rows, 1) - 1);
  x = static_cast<int16_t>((2 * c + 1) * width / (2 * std::max(area.columns, 1)));
  y = static_cast<int16_t>((2 * r + 1) * height / (2 * std::max(area.rows, 1)));
}

#ifdef KIV_HAVE_CHAFA

namespace {

// Without a size from the terminal, a cell is taken as twice as high as wide.
constexpr int kDefaultCellWidth = 10;
constexpr int kDefaultCellHeight = 20;
// Kitty keeps images after they are overdrawn: delete the visible ones.
constexpr std::string_view kKittyDelete = "\033_Ga=d\033\\";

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
    case TerminalCaps::Colours::true_colour: return CHAFA_CANVAS_MODE_TRUECOLOR;
    // The first 16 of 256 colours follow the terminal's theme; the other
    // 240 are fixed.
    case TerminalCaps::Colours::indexed_256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalCaps::Colours::indexed_16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalCaps::Colours::two: return CHAFA_CANVAS_MODE_FGBG;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

ChafaPixelMode pixel_mode(TerminalCaps::Pixels pixels) {
  switch (pixels) {
    case TerminalCaps::Pixels::symbols: return CHAFA_PIXEL_MODE_SYMBOLS;
    case TerminalCaps::Pixels::sixels: return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalCaps::Pixels::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case TerminalCaps::Pixels::iterm2: return CHAFA_PIXEL_MODE_ITERM2;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

void append_cursor_to(std::string& out, int column, int row) {
  out += "\033[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

struct TerminalPicture::Chafa {
  ChafaTermInfo* term_info = nullptr;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;

  void drop_canvas() {
    if (canvas) chafa_canvas_unref(canvas);
    if (config) chafa_canvas_config_unref(config);
    canvas = nullptr;
    config = nullptr;
  }
  ~Chafa() {
    drop_canvas();
    if (symbols) chafa_symbol_map_unref(symbols);
    if (term_info) chafa_term_info_unref(term_info);
  }
};

TerminalPicture::TerminalPicture(char** environment) : chafa_(std::make_unique<Chafa>()) {
  chafa_->term_info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  ChafaTermInfo* info = chafa_->term_info;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    caps_.pixels = TerminalCaps::Pixels::kitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    caps_.pixels = TerminalCaps::Pixels::sixels;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    caps_.pixels = TerminalCaps::Pixels::iterm2;

  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    caps_.colours = TerminalCaps::Colours::true_colour;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    caps_.colours = TerminalCaps::Colours::indexed_256;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    caps_.colours = TerminalCaps::Colours::indexed_16;
  else
    caps_.colours = TerminalCaps::Colours::two;

  caps_.utf8 = utf8_locale(environment);
  const char* term = environment_value(environment, "TERM");
  caps_.console_font = term && std::strcmp(term, "linux") == 0;

  // Block symbols draw the pies and bars best; the Linux console's font
  // has only the halves and shades of them.
  chafa_->symbols = chafa_symbol_map_new();
  int tags = CHAFA_SYMBOL_TAG_SPACE;
  if (!caps_.utf8)
    tags |= CHAFA_SYMBOL_TAG_ASCII;
  else if (caps_.console_font)
    tags |= CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID;
  else
    tags |= CHAFA_SYMBOL_TAG_BLOCK;
  chafa_symbol_map_add_by_tags(chafa_->symbols, static_cast<ChafaSymbolTags>(tags));
}

TerminalPicture::~TerminalPicture() = default;

void TerminalPicture::use_sixels() {
  if (caps_.pixels != TerminalCaps::Pixels::symbols) return;
  caps_.pixels = TerminalCaps::Pixels::sixels;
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
  chafa_calc_canvas_geometry(width_, shape_height, &fit_columns, &fit_rows,
                             static_cast<gfloat>(cell_width) / static_cast<gfloat>(cell_height),
                             TRUE, FALSE);
  area_.columns = std::clamp<int>(fit_columns, 1, columns_);
  area_.rows = std::clamp<int>(fit_rows, 1, usable_rows);
  area_.column = (columns_ - area_.columns) / 2;
  area_.row = (usable_rows - area_.rows) / 2;
  make_canvas();
}

void TerminalPicture::make_canvas() {
  chafa_->drop_canvas();
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area_.columns, area_.rows);
  chafa_canvas_config_set_canvas_mode(config, canvas_mode(caps_.colours));
  chafa_canvas_config_set_pixel_mode(config, pixel_mode(caps_.pixels));
  chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
  chafa_canvas_config_set_cell_geometry(config, cell_width_ > 0 ? cell_width_ : kDefaultCellWidth,
                                        cell_height_ > 0 ? cell_height_ : kDefaultCellHeight);
  // The picture's colours are the 16 of the palette: keep them as they are.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_->config = config;
  chafa_->canvas = chafa_canvas_new(config);
  shown_rows_.clear();
}

void TerminalPicture::render(const Framebuffer& framebuffer, std::string& out) {
  if (!chafa_->canvas) return;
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
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), width,
                               height, width * 4);
  GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->term_info);
  std::string_view text(printed->str, printed->len);

  if (caps_.pixels != TerminalCaps::Pixels::symbols) {
    if (caps_.pixels == TerminalCaps::Pixels::kitty) out += kKittyDelete;
    append_cursor_to(out, area_.column, area_.row);
    out += text;
  } else {
    // One line of text a row, each starting from plain attributes.
    shown_rows_.resize(static_cast<size_t>(area_.rows));
    for (int row = 0; row < area_.rows && !text.empty(); ++row) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      std::string& shown = shown_rows_[static_cast<size_t>(row)];
      if (shown == line) continue;
      append_cursor_to(out, area_.column, area_.row + row);
      out += line;
      shown.assign(line);
    }
  }
  g_string_free(printed, TRUE);
}

std::string_view TerminalPicture::parting() const {
  return caps_.pixels == TerminalCaps::Pixels::kitty ? kKittyDelete : std::string_view();
}

#endif  // KIV_HAVE_CHAFA

}  // namespace platform
