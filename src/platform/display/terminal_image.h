// The picture as an image the terminal draws itself (sixels, or kitty's
// graphics protocol), scaled to the pixels of the cells it covers: sent
// whole at first and after a refit, and after that only the box of cells
// whose pixels changed, placed over the same cells of the image shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/terminal_picture.h"
#include "platform/framebuffer.h"

namespace platform {

class TerminalImage {
 public:
  enum class Protocol { sixels, kitty };
  // Kitty images kept on the screen at most, the whole picture's among
  // them; one more changed box sends the picture whole again.
  static constexpr size_t kMaxKittyImages = 32;
  // The widest kitty image sent, in pixels: twice the picture's width.
  static constexpr int kKittyMostWidth = 1280;

  // Show the picture over `area`, a cell `cell_width` by `cell_height`
  // pixels; `cells_known` when the terminal told that size. Where it did
  // not, a sixel box could land a few pixels off its cells: sixels go whole.
  void fit(Protocol protocol, const TerminalArea& area, int cell_width, int cell_height,
           bool cells_known);
  // Append what brings the terminal up to date with the framebuffer.
  void render(const Framebuffer& framebuffer, std::string& out);
  // The image's size in pixels, and the picture as last sent at that size.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& shown() const { return shown_; }

 private:
  bool changed_box(TerminalArea& box) const;
  void send_sixels(const TerminalArea& box, std::string& out);
  void send_kitty(TerminalArea box, std::string& out);

  Protocol protocol_ = Protocol::sixels;
  TerminalArea area_;
  int cell_width_ = 1, cell_height_ = 1;
  bool parts_ = false;  // changed boxes may go alone
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> now_, shown_;
  bool shown_valid_ = false;
  // The kitty images on the screen, each over a box of cells of the area.
  struct Placed {
    uint32_t id;
    TerminalArea box;
  };
  std::vector<Placed> placed_;
  uint32_t next_id_ = 1;
  std::string png_, changes_;
};

}  // namespace platform
