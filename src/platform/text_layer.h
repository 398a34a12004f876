// The texts standing in the picture, kept beside the framebuffer: each drawn
// text with its box, colour and style, for displays that write words as
// characters (the terminal's symbol picture) instead of as tiny pixels.
//
// A text lives until a later drawing call changes a pixel of its box or a
// later text is drawn over it; entering graphics mode forgets them all.
// Pieces that continue one line (successive outtext calls) form one run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Framebuffer;

struct TextBox {
  int16_t x = 0, y = 0;  // top left corner, screen pixels
  int16_t width = 0, height = 0;
};

struct TextEntry {
  std::string text;  // code page 437 bytes
  TextBox box;       // as drawn: for an upright text, turned with it
  uint8_t colour = 15;
  int16_t font = 0;             // 0 bitmap, 1 triplex, 2 small
  bool upright = false;         // drawn in the vertical direction
  uint32_t run = 0;             // pieces of one line share it
  int16_t rank = 0;             // how much it matters (settextrank)
  std::vector<uint8_t> pixels;  // the box's pixels once drawn (clipped)
};

class TextLayer {
 public:
  // Bumped whenever a text comes or goes.
  uint64_t version() const { return version_; }
  const std::vector<TextEntry>& entries() const { return entries_; }

  // Forget every text (graphics mode entered).
  void clear();
  // A text was drawn into `picture`. Texts it covers (their box's centre
  // lies in its box) are gone; it joins the run of the text drawn last when
  // it starts on the same line where that one ended.
  void add(const Framebuffer& picture, TextEntry entry);
  // A shape was drawn: texts with a changed pixel in their box are gone.
  void drawn(const Framebuffer& picture);

 private:
  uint64_t version_ = 0;
  uint32_t next_run_ = 1;
  std::vector<TextEntry> entries_;
};

}  // namespace platform
