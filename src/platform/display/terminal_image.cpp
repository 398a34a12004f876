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

void TerminalImage::fit(Protocol protocol, const TerminalArea& area, int cell_width,
                        int cell_height, bool cells_known) {
  protocol_ = protocol;
  area_ = area;
  cell_height_ = std::max(cell_height, 1);
  width_ = area.columns * std::max(cell_width, 1);
  height_ = area.rows * cell_height_;
  // Kitty scales each image to the cells it is placed over, so its bands
  // land on their rows whatever the cells' real size.
  bands_ = cells_known || protocol == Protocol::kitty;
  shown_valid_ = false;
}

void TerminalImage::render(const Framebuffer& framebuffer, std::string& out) {
  if (width_ <= 0 || height_ <= 0) return;
  scale_picture(framebuffer, width_, height_, now_);
  int first = 0, end = area_.rows;
  if (shown_valid_ && bands_) {
    const size_t stride = static_cast<size_t>(width_);
    int top = 0, bottom = height_;
    while (top < bottom &&
           std::memcmp(now_.data() + top * stride, shown_.data() + top * stride, stride) == 0)
      ++top;
    if (top == bottom) return;
    while (std::memcmp(now_.data() + (bottom - 1) * stride, shown_.data() + (bottom - 1) * stride,
                       stride) == 0)
      --bottom;
    first = top / cell_height_;
    end = (bottom + cell_height_ - 1) / cell_height_;
  } else if (shown_valid_ && now_ == shown_) {
    return;
  }
  if (protocol_ == Protocol::kitty)
    send_kitty(first, end, out);
  else
    send_rows(first, end, out);
  shown_.swap(now_);
  shown_valid_ = true;
}

// Rows [first, end) of cells as a sixel image drawn from their top left.
void TerminalImage::send_rows(int first, int end, std::string& out) {
  cursor_to(area_.column, area_.row + first, out);
  append_sixels(now_.data() + static_cast<size_t>(first) * cell_height_ * width_, width_,
                (end - first) * cell_height_, out);
}

// Rows [first, end) of cells as a new kitty image over the ones shown; the
// images it covers wholly are deleted after it is placed, so no gap shows.
void TerminalImage::send_kitty(int first, int end, std::string& out) {
  if (!shown_valid_ || placed_.size() >= kMaxKittyImages) {
    first = 0;
    end = area_.rows;
  }
  const bool whole = first == 0 && end == area_.rows;
  png_.clear();
  encode_png(now_.data() + static_cast<size_t>(first) * cell_height_ * width_, width_,
             (end - first) * cell_height_, png_);
  const uint32_t id = next_id_++;
  cursor_to(area_.column, area_.row + first, out);
  append_kitty_image(png_, id, area_.columns, end - first, out);
  std::erase_if(placed_, [&](const Placed& placed) {
    const bool covered = whole || (placed.first >= first && placed.end <= end);
    if (covered) append_kitty_delete(placed.id, out);
    return covered;
  });
  placed_.push_back({id, first, end});
}

}  // namespace platform

#endif  // KIV_HAVE_CHAFA
