/*
 * Keeps the list of drawn texts in step with the framebuffer. add stores each shown text with a
 * copy of its box's pixels, drawn drops every text whose copy no longer matches the picture, and
 * clear drops them all; version_ rises on each change.
 */
#include "platform/text_layer.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace platform {
namespace {

// Half-open rectangle. For example, a box at x = -5 of width 10 clips to x0 = 0, x1 = 5, and a box
// wholly off the picture comes out empty.
struct Span {
  int x0, y0, x1, y1;  // clipped to the picture, exclusive ends
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Span clip(const TextBox& box, const Framebuffer& picture) {
  return {std::max<int>(box.x, 0), std::max<int>(box.y, 0),
          std::min<int>(box.x + box.width, picture.width),
          std::min<int>(box.y + box.height, picture.height)};
}

// The pixels of the box as they are now.
std::vector<uint8_t> pixels_in(const TextBox& box, const Framebuffer& picture) {
  Span s = clip(box, picture);
  std::vector<uint8_t> out;
  if (s.empty()) return out;
  out.reserve(static_cast<size_t>((s.x1 - s.x0) * (s.y1 - s.y0)));
  for (int y = s.y0; y < s.y1; ++y) {
    // One byte per pixel, rows picture.width long, so row y starts at y * width.
    const uint8_t* row = picture.pixels.data() + y * picture.width;
    out.insert(out.end(), row + s.x0, row + s.x1);
  }
  return out;
}

// The box still holds the pixels it was seen with.
bool unchanged(const TextEntry& entry, const Framebuffer& picture) {
  Span s = clip(entry.box, picture);
  // An empty clip stores no pixels, so such a text counts as unchanged only when its copy is empty
  // too.
  if (s.empty()) return entry.pixels.empty();
  size_t width = static_cast<size_t>(s.x1 - s.x0);
  // A copy of another clipped size cannot match, so the text counts as changed.
  if (entry.pixels.size() != width * static_cast<size_t>(s.y1 - s.y0)) return false;
  const uint8_t* seen = entry.pixels.data();
  for (int y = s.y0; y < s.y1; ++y, seen += width)
    if (!std::equal(seen, seen + width, picture.pixels.data() + y * picture.width + s.x0))
      return false;
  return true;
}

bool overlaps(const TextBox& a, const TextBox& b) {
  // Strict tests: boxes that only touch along an edge do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool covers_centre(const TextBox& outer, const TextBox& inner) {
  // Integer centre: x = 10, width 5 gives cx = 12.
  int cx = inner.x + inner.width / 2, cy = inner.y + inner.height / 2;
  return cx >= outer.x && cx < outer.x + outer.width && cy >= outer.y &&
         cy < outer.y + outer.height;
}

}  // namespace

void TextLayer::clear() {
  if (entries_.empty()) return;
  entries_.clear();
  ++version_;
}

void TextLayer::add(const Framebuffer& picture, TextEntry entry) {
  if (entry.text.empty() || entry.box.width <= 0 || entry.box.height <= 0) return;
  // Clipped away, or too little of it on the screen to read.
  TextBox& box = entry.box;
  int cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  // A text whose centre is off the picture is not stored, but it still removes the texts it
  // covers.
  bool shown = cx >= 0 && cy >= 0 && cx < picture.width && cy < picture.height;

  const TextEntry* last = entries_.empty() ? nullptr : &entries_.back();
  // For example, a last piece at x = 0, width 24, y = 10 and a new one at x = 24, y = 10 share a
  // run.
  bool joins = last && !last->upright && !entry.upright && last->box.y == box.y &&
               last->box.x + last->box.width == box.x;
  entry.run = joins ? last->run : next_run_++;

  size_t before = entries_.size();
  std::erase_if(entries_, [&](const TextEntry& old) {
    // Pieces of one run never remove each other, even when one covers the other's centre.
    return old.run != entry.run && covers_centre(box, old.box);
  });
  // The new ink may reach into the boxes of its neighbours: what they hold
  // now is what they are seen with.
  for (TextEntry& old : entries_)
    if (overlaps(old.box, box)) old.pixels = pixels_in(old.box, picture);
  if (shown) {
    entry.pixels = pixels_in(box, picture);
    entries_.push_back(std::move(entry));
  }
  // No version change when nothing was stored and nothing removed.
  if (shown || entries_.size() != before) ++version_;
}

void TextLayer::drawn(const Framebuffer& picture) {
  if (entries_.empty()) return;
  size_t before = entries_.size();
  // Every entry is compared pixel by pixel over its whole clipped box on each call.
  std::erase_if(entries_, [&](const TextEntry& entry) { return !unchanged(entry, picture); });
  if (entries_.size() != before) ++version_;
}

}  // namespace platform
