#ifdef KIV_HAVE_CHAFA

#include "platform/display/terminal_image.h"

#include <algorithm>
#include <cstring>

#include "platform/display/kitty_image.h"
#include "platform/display/scaled_picture.h"
#include "platform/display/sixel_image.h"
#include "platform/display/terminal_screen.h"
#include "platform/picture_file.h"

namespace platform {
namespace {

bool inside(const TerminalArea& inner, const TerminalArea& outer) {
  return inner.column >= outer.column && inner.row >= outer.row &&
         inner.column + inner.columns <= outer.column + outer.columns &&
         inner.row + inner.rows <= outer.row + outer.rows;
}

}  // namespace

void TerminalImage::fit(Protocol protocol, const TerminalArea& area, int cell_width,
                        int cell_height, bool cells_known) {
  protocol_ = protocol;
  area_ = area;
  // Kitty scales each image to the cells it is placed over: beyond twice
  // the picture's width more pixels would only cost bytes (a terminal with
  // large cells, on a screen of high density).
  const int most = std::max(kKittyMostWidth / std::max(area.columns, 1), 1);
  if (protocol == Protocol::kitty && cell_width > most) {
    cell_height = std::max(cell_height * most / cell_width, 1);
    cell_width = most;
  }
  cell_width_ = std::max(cell_width, 1);
  cell_height_ = std::max(cell_height, 1);
  width_ = area.columns * cell_width_;
  height_ = area.rows * cell_height_;
  // Kitty scales each image to the cells it is placed over, so its boxes
  // land on their cells whatever the cells' real size.
  parts_ = cells_known || protocol == Protocol::kitty;
  shown_valid_ = false;
}

// The cells (within the area) that hold every pixel that changed since the
// picture was last sent; false when none did.
bool TerminalImage::changed_box(TerminalArea& box) const {
  const size_t stride = static_cast<size_t>(width_);
  int top = height_, bottom = 0, left = width_, right = 0;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* now = now_.data() + static_cast<size_t>(y) * stride;
    const uint8_t* before = shown_.data() + static_cast<size_t>(y) * stride;
    if (std::memcmp(now, before, stride) == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    int x = 0;
    while (now[x] == before[x]) ++x;
    left = std::min(left, x);
    x = width_;
    while (now[x - 1] == before[x - 1]) --x;
    right = std::max(right, x);
  }
  if (bottom == 0) return false;
  box.column = left / cell_width_;
  box.row = top / cell_height_;
  box.columns = (right + cell_width_ - 1) / cell_width_ - box.column;
  box.rows = (bottom + cell_height_ - 1) / cell_height_ - box.row;
  return true;
}

void TerminalImage::render(const Framebuffer& framebuffer, std::string& out) {
  if (width_ <= 0 || height_ <= 0) return;
  scale_picture(framebuffer, width_, height_, now_);
  TerminalArea box{0, 0, area_.columns, area_.rows};
  if (shown_valid_ && !(parts_ ? changed_box(box) : now_ != shown_)) return;
  if (protocol_ == Protocol::kitty)
    send_kitty(box, out);
  else
    send_sixels(box, out);
  shown_.swap(now_);
  shown_valid_ = true;
}

// The box's pixels as a sixel image drawn from its top left cell, every
// pixel painted: some terminals (mlterm) fill what an image leaves unpainted
// with their own background instead of keeping what was there.
void TerminalImage::send_sixels(const TerminalArea& box, std::string& out) {
  cursor_to(area_.column + box.column, area_.row + box.row, out);
  const size_t first = static_cast<size_t>(box.row) * cell_height_ * width_ +
                       static_cast<size_t>(box.column) * cell_width_;
  append_sixels(now_.data() + first, nullptr, box.columns * cell_width_, box.rows * cell_height_,
                width_, out);
}

// The box as a new kitty image over the ones shown. Opaque, it replaces the
// images it covers wholly, deleted once it is placed so that no gap shows
// meanwhile. Where few of its pixels changed, an image of those alone,
// clear elsewhere, is far smaller: the images below it stay.
void TerminalImage::send_kitty(TerminalArea box, std::string& out) {
  const TerminalArea whole{0, 0, area_.columns, area_.rows};
  const bool afresh = !shown_valid_ || placed_.size() >= kMaxKittyImages;
  if (afresh) box = whole;
  const size_t first = static_cast<size_t>(box.row) * cell_height_ * width_ +
                       static_cast<size_t>(box.column) * cell_width_;
  const int width = box.columns * cell_width_, height = box.rows * cell_height_;
  png_.clear();
  encode_png(now_.data() + first, nullptr, width, height, width_, png_);
  bool changes_only = false;
  if (!afresh) {
    changes_.clear();
    encode_png(now_.data() + first, shown_.data() + first, width, height, width_, changes_);
    changes_only = changes_.size() * 2 < png_.size();
    if (changes_only) png_.swap(changes_);
  }
  const uint32_t id = next_id_++;
  cursor_to(area_.column + box.column, area_.row + box.row, out);
  append_kitty_image(png_, id, box.columns, box.rows, out);
  if (!changes_only)
    std::erase_if(placed_, [&](const Placed& placed) {
      // After a refit the old images may lie outside the new area.
      const bool covered = inside(whole, box) || inside(placed.box, box);
      if (covered) append_kitty_delete(placed.id, out);
      return covered;
    });
  placed_.push_back({id, box});
}

}  // namespace platform

#endif  // KIV_HAVE_CHAFA
