// The terminal's images of our own making: sixels and kitty's PNGs decode to
// the picture scaled to the cells' pixels, pixel for pixel, and after the
// first image only the box of cells whose pixels changed is sent again.
#include "platform/display/terminal_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/byte_budget.h"
#include "platform/display/kitty_image.h"
#include "platform/display/scaled_picture.h"
#include "platform/display/sixel_image.h"
#include "platform/display/terminal_picture.h"
#include "platform/framebuffer.h"
#include "platform/picture_file.h"

#ifdef KIV_HAVE_CHAFA
#include "platform/display/chafa_library.h"
#endif

namespace {

using platform::Framebuffer;
using platform::TerminalArea;
using platform::TerminalImage;

// ---------------------------------------------------------------- decoders

// A sixel image as the colour registers its pixels were painted with (-1
// where none was), with the registers' colours in percent.
struct Sixels {
  int width = 0, height = 0;  // from the raster attributes
  std::vector<int> pixels;    // width * painted rows
  int painted_rows = 0;
  std::vector<std::vector<int>> registers = std::vector<std::vector<int>>(256);
  std::string intro;  // the parameters before 'q'
  int at(int x, int y) const {
    return y < painted_rows ? pixels[static_cast<size_t>(y * width + x)] : -1;
  }
};

int read_number(std::string_view text, size_t& i) {
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    value = value * 10 + (text[i++] - '0');
  return value;
}

std::vector<int> read_numbers(std::string_view text, size_t& i) {
  std::vector<int> values{read_number(text, i)};
  while (i < text.size() && text[i] == ';') values.push_back(read_number(text, ++i));
  return values;
}

// Decode one DCS ... q ... ST; `text` starts at the ESC P.
Sixels decode_sixels(std::string_view text) {
  Sixels image;
  EXPECT_EQ(text.substr(0, 2), "\033P");
  size_t i = text.find('q');
  image.intro = std::string(text.substr(2, i - 2));
  ++i;
  int x = 0, band = 0, colour = 0;
  auto paint = [&](int bits, int count) {
    for (int n = 0; n < count; ++n, ++x)
      for (int r = 0; r < 6; ++r) {
        if (!(bits >> r & 1)) continue;
        int y = band * 6 + r;
        EXPECT_LT(x, image.width) << "painted beyond the raster's width";
        EXPECT_LT(y, image.height) << "painted beyond the raster's height";
        if (x >= image.width || y >= image.height) continue;
        image.painted_rows = std::max(image.painted_rows, y + 1);
        image.pixels.resize(static_cast<size_t>(image.width * image.height), -1);
        image.pixels[static_cast<size_t>(y * image.width + x)] = colour;
      }
  };
  while (i < text.size() && text[i] != '\033') {
    char c = text[i];
    if (c == '"') {
      std::vector<int> raster = read_numbers(text, ++i);
      EXPECT_EQ(raster.size(), 4u);
      EXPECT_EQ(raster[0], 1) << "square pixels";
      EXPECT_EQ(raster[1], 1) << "square pixels";
      image.width = raster[2];
      image.height = raster[3];
    } else if (c == '#') {
      std::vector<int> values = read_numbers(text, ++i);
      colour = values[0];
      if (values.size() > 1) image.registers[static_cast<size_t>(colour)] = values;
    } else if (c == '!') {
      int count = read_number(text, ++i);
      paint(text[i++] - '?', count);
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else {
      EXPECT_TRUE(c >= '?' && c <= '~') << "stray byte " << int(c);
      paint(c - '?', 1);
      ++i;
    }
  }
  EXPECT_EQ(text.substr(i, 2), "\033\\") << "ends with ST";
  return image;
}

int percent(uint32_t rgb, int shift) {
  return static_cast<int>(((rgb >> shift & 0xFF) * 100 + 127) / 255);
}

// Painted over `before` (`width` by `height`; empty for nothing), the
// image shows `after`: every pixel painted in its colour or left as it was
// where that is its colour, the registers of the colours painted holding
// the palette's colours.
void expect_sixels_turn(const Sixels& image, const std::vector<uint8_t>& before,
                        const std::vector<uint8_t>& after, int width, int height) {
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  std::array<bool, 16> painted{};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t at = static_cast<size_t>(y * width + x);
      int colour = image.at(x, y);
      if (colour < 0) {
        ASSERT_FALSE(before.empty()) << "not painted at " << x << "," << y;
        ASSERT_EQ(before[at], after[at]) << "left as it was at " << x << "," << y;
        continue;
      }
      ASSERT_EQ(colour, after[at]) << "at " << x << "," << y;
      painted[static_cast<size_t>(colour)] = true;
    }
  for (int colour = 0; colour < 16; ++colour) {
    const std::vector<int>& reg = image.registers[static_cast<size_t>(colour)];
    bool used = painted[static_cast<size_t>(colour)];
    ASSERT_EQ(!reg.empty(), used) << "register " << colour << " set only when painted";
    if (!used) continue;
    uint32_t rgb = platform::kPalette[static_cast<size_t>(colour)];
    EXPECT_EQ(reg,
              (std::vector<int>{colour, 2, percent(rgb, 16), percent(rgb, 8), percent(rgb, 0)}));
  }
}

void expect_sixels_show(const Sixels& image, const std::vector<uint8_t>& pixels, int width,
                        int height) {
  expect_sixels_turn(image, {}, pixels, width, height);
}

// The picture's colour number of each pixel of a PNG (through its palette).
// Where a PNG is clear, kClear.
constexpr uint8_t kClear = 255;

std::vector<uint8_t> decode_png(std::string_view png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_RGBA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  std::vector<uint8_t> colours(rgba.size() / 4);
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint8_t* p = &rgba[4 * i];
    if (p[3] == 0) {
      colours[i] = kClear;
      continue;
    }
    EXPECT_EQ(p[3], 255) << "opaque or clear";
    uint32_t value = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    auto found = std::find(platform::kPalette.begin(), platform::kPalette.end(), value);
    EXPECT_NE(found, platform::kPalette.end());
    colours[i] = static_cast<uint8_t>(found - platform::kPalette.begin());
  }
  return colours;
}

std::string decode_base64(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
  };
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<uint32_t>(digit(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

// One kitty image as sent: its keys and the data of its chunks joined.
struct KittyImage {
  std::string keys;
  std::string data;
  size_t chunks = 0;
};

// The transmissions in `text`, and the ids it deletes.
std::vector<KittyImage> kitty_images(std::string_view text, std::vector<std::string>* deleted) {
  std::vector<KittyImage> images;
  bool more = false;
  for (size_t at = text.find("\033_G"); at != std::string_view::npos;
       at = text.find("\033_G", at + 1)) {
    size_t end = text.find("\033\\", at);
    std::string_view command = text.substr(at + 3, end - at - 3);
    size_t semicolon = command.find(';');
    std::string_view keys = command.substr(0, semicolon);
    if (keys.starts_with("a=d")) {
      EXPECT_FALSE(more) << "a delete inside a transmission";
      if (deleted) deleted->emplace_back(keys);
      continue;
    }
    if (!more)
      images.push_back({std::string(keys), "", 0});
    else
      EXPECT_TRUE(keys == "m=1" || keys == "m=0") << "a later chunk carries only m: " << keys;
    std::string_view data = command.substr(semicolon + 1);
    EXPECT_LE(data.size(), platform::kKittyChunk);
    images.back().data += data;
    ++images.back().chunks;
    more = keys.ends_with("m=1");
  }
  EXPECT_FALSE(more) << "the last chunk says more follow";
  return images;
}

bool have_base64() {
#ifdef KIV_HAVE_CHAFA
  return platform::chafa_library() != nullptr;
#else
  return false;
#endif
}

// ---------------------------------------------------------------- scaling

// Each pixel of the image takes the picture's pixel under its middle: the
// VGA and EGA screens both fill the image, enlarged or made smaller.
TEST(ScaledPicture, EachPixelFromThePicturesPixelUnderItsMiddle) {
  static Framebuffer fb;
  struct Case {
    int16_t picture_height;
    int width, height;
  } cases[] = {{480, 1300, 980}, {350, 1300, 980}, {480, 480, 299}, {350, 32, 60}, {480, 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture_height) + " to " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    fb.width = 640;
    fb.height = c.picture_height;
    for (int y = 0; y < fb.height; ++y)
      for (int x = 0; x < 640; ++x)
        fb.pixels[static_cast<size_t>(y * 640 + x)] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
    std::vector<uint8_t> image;
    platform::scale_picture(fb, c.width, c.height, image);
    ASSERT_EQ(image.size(), static_cast<size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // The middle of image pixel (x, y) in picture pixels.
        int px = static_cast<int>((x + 0.5) * 640 / c.width);
        int py = static_cast<int>((y + 0.5) * c.picture_height / c.height);
        ASSERT_EQ(image[static_cast<size_t>(y * c.width + x)], (px * 7 + py * 3) % 16)
            << "at " << x << "," << y;
      }
  }
}

// ---------------------------------------------------------------- sixels

std::vector<uint8_t> pattern(int width, int height, const std::string& kind) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t& p = pixels[static_cast<size_t>(y * width + x)];
      if (kind == "plain") p = 9;
      if (kind == "stripes") p = static_cast<uint8_t>((x / 3 + y) % 16);
      if (kind == "noise") p = static_cast<uint8_t>(random() % 16);
      if (kind == "disc") p = (x - 20) * (x - 20) + (y - 10) * (y - 10) < 81 ? 14 : 0;
    }
  return pixels;
}

TEST(SixelImage, DecodesToThePicturePixelForPixel) {
  struct Case {
    int width, height;
    const char* kind;
  } cases[] = {
      {1, 1, "plain"},   {5, 6, "stripes"}, {7, 13, "stripes"}, {40, 17, "disc"},
      {64, 50, "noise"}, {300, 6, "plain"}, {33, 1, "noise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.kind);
    std::vector<uint8_t> pixels = pattern(c.width, c.height, c.kind);
    std::string out;
    platform::append_sixels(pixels.data(), nullptr, c.width, c.height, c.width, out);
    Sixels image = decode_sixels(out);
    EXPECT_EQ(image.intro, "9;1") << "square pixels, unpainted ones kept";
    expect_sixels_show(image, pixels, c.width, c.height);
  }
}

TEST(SixelImage, EvenAreasTakeAFewBytesABand) {
  // 1000 by 600 pixels of one colour: 100 bands, each one run.
  std::vector<uint8_t> pixels(1000 * 600, 2);
  std::string out;
  platform::append_sixels(pixels.data(), nullptr, 1000, 600, 1000, out);
  EXPECT_LT(out.size(), 100u * 10 + 40);
  EXPECT_NE(out.find("#2!1000~-#2!1000~"), std::string::npos);
  // A line of another colour through it adds that colour to its band only.
  std::fill_n(pixels.begin() + 1000 * 301, 1000, uint8_t{12});
  std::string lined;
  platform::append_sixels(pixels.data(), nullptr, 1000, 600, 1000, lined);
  EXPECT_NE(lined.find("#2!1000~$#12!1000A"), std::string::npos) << "row 1 of band 50";
  EXPECT_LT(lined.size(), out.size() + 40);
}

#ifdef KIV_HAVE_CHAFA

// Given what the terminal shows, only the pixels that differ are painted,
// in runs that may take in pixels already in their colour.
TEST(SixelImage, PaintsOnlyWhatChanged) {
  struct Case {
    int width, height;
    const char* before;
    const char* after;
  } cases[] = {
      {40, 17, "disc", "stripes"},
      {64, 50, "noise", "disc"},
      {33, 7, "plain", "noise"},
      {64, 50, "noise", "noise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " to " + c.after);
    std::vector<uint8_t> before = pattern(c.width, c.height, c.before);
    std::vector<uint8_t> after = pattern(c.width, c.height, c.after);
    std::string out;
    platform::append_sixels(after.data(), before.data(), c.width, c.height, c.width, out);
    expect_sixels_turn(decode_sixels(out), before, after, c.width, c.height);
  }
  // One pixel changed in 1000 by 600: the image says little beyond it.
  std::vector<uint8_t> before(1000 * 600, 2), after = before;
  after[1000 * 301 + 500] = 12;
  std::string out;
  platform::append_sixels(after.data(), before.data(), 1000, 600, 1000, out);
  expect_sixels_turn(decode_sixels(out), before, after, 1000, 600);
  EXPECT_LT(out.size(), 100u + 40 + 20);
  EXPECT_NE(out.find("#12;2;100;33;33-"), std::string::npos) << "only colour 12";
  EXPECT_NE(out.find("-#12!500?A-"), std::string::npos) << "in band 50 alone";
}

// ---------------------------------------------------------------- kitty

TEST(KittyImage, ChunksDecodeToThePicture) {
  if (!have_base64()) GTEST_SKIP() << "libchafa (and its glib) is not installed";
  for (auto [width, height, kind] : {std::tuple{40, 17, "disc"}, std::tuple{200, 90, "noise"}}) {
    SCOPED_TRACE(kind);
    std::vector<uint8_t> pixels = pattern(width, height, kind);
    std::string png, out;
    ASSERT_TRUE(platform::encode_png(pixels.data(), nullptr, width, height, width, png));
    platform::append_kitty_image(png, 7, 12, 3, out);
    std::vector<KittyImage> images = kitty_images(out, nullptr);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].keys.substr(0, images[0].keys.rfind(",m=")),
              "a=T,f=100,q=2,C=1,i=7,c=12,r=3");
    EXPECT_EQ(images[0].chunks, (images[0].data.size() + 4095) / 4096);
    int w = 0, h = 0;
    EXPECT_EQ(decode_png(decode_base64(images[0].data), w, h), pixels);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }
}

// ---------------------------------------------------------------- bands

// A 640x480 picture with something in every row, so that every row of cells
// differs from its neighbours.
Framebuffer& drive_like_picture() {
  static Framebuffer fb;
  fb.width = 640;
  fb.height = 480;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      fb.pixels[static_cast<size_t>(y * 640 + x)] = static_cast<uint8_t>((x / 40 + y / 30) % 16);
  return fb;
}

// Give each pixel of a box of the picture another colour.
void flip(Framebuffer& fb, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t& p = fb.pixels[static_cast<size_t>(y * 640 + x)];
      p = static_cast<uint8_t>((p + 1) & 15);
    }
}

// The cursor move at the start of `out`, 0-based.
std::pair<int, int> cursor_at(std::string_view out) {
  EXPECT_TRUE(out.starts_with("\033["));
  size_t i = 2;
  int row = read_number(out, i) - 1;
  int column = read_number(out, ++i) - 1;
  EXPECT_EQ(out[i], 'H');
  return {column, row};
}

// The pixels of a box of cells of an image `width` pixels wide.
std::vector<uint8_t> box_pixels(const std::vector<uint8_t>& image, int width,
                                const TerminalArea& box, int cell_width, int cell_height) {
  std::vector<uint8_t> pixels;
  for (int y = box.row * cell_height; y < (box.row + box.rows) * cell_height; ++y)
    for (int x = box.column * cell_width; x < (box.column + box.columns) * cell_width; ++x)
      pixels.push_back(image[static_cast<size_t>(y * width + x)]);
  return pixels;
}

// The area of 8 by 6 cells of 4 by 10 pixels at column 3, row 2: an image of
// 32 by 60 pixels; pixel (x, y) shows the picture's pixel (20x + 10, 8y + 4).
constexpr TerminalArea kArea{3, 2, 8, 6};

// The first sixel image of the drive-like picture over kArea, whole at its
// top left cell.
std::string first_sixels(TerminalImage& image, bool cells_known) {
  image.fit(TerminalImage::Protocol::sixels, kArea, 4, 10, cells_known);
  std::string out;
  image.render(drive_like_picture(), out);
  EXPECT_EQ(cursor_at(out), (std::pair{3, 2}));
  return out;
}

TEST(TerminalImage, SixelsSendOnlyTheCellsThatChanged) {
  TerminalImage image;
  std::string out = first_sixels(image, true);
  Framebuffer& fb = drive_like_picture();
  expect_sixels_show(decode_sixels(out.substr(out.find('H') + 1)), image.shown(), 32, 60);

  out.clear();
  image.render(fb, out);
  EXPECT_EQ(out, "") << "nothing changed";

  struct Change {
    const char* name;
    std::vector<std::pair<int, int>> pixels;  // of the picture, changed
    TerminalArea box;                         // the cells sent again
  } changes[] = {
      {"one pixel", {{210, 204}}, {2, 2, 1, 1}},
      {"the top left", {{10, 4}}, {0, 0, 1, 1}},
      {"the bottom right", {{630, 476}}, {7, 5, 1, 1}},
      {"across a cell boundary", {{90, 156}, {330, 172}}, {1, 1, 4, 2}},
      {"far apart: everything between", {{10, 44}, {630, 420}}, {0, 0, 8, 6}},
      {"a pixel no image pixel shows", {{211, 205}}, {0, 0, 0, 0}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    for (auto [x, y] : change.pixels) flip(fb, x, x + 1, y, y + 1);
    const std::vector<uint8_t> before = image.shown();
    out.clear();
    image.render(fb, out);
    if (change.box.columns == 0) {
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_EQ(cursor_at(out), (std::pair{3 + change.box.column, 2 + change.box.row}));
    Sixels sent = decode_sixels(out.substr(out.find('H') + 1));
    expect_sixels_turn(sent, box_pixels(before, 32, change.box, 4, 10),
                       box_pixels(image.shown(), 32, change.box, 4, 10), change.box.columns * 4,
                       change.box.rows * 10);
  }
  std::vector<uint8_t> scaled;
  platform::scale_picture(fb, 32, 60, scaled);
  EXPECT_EQ(image.shown(), scaled);
}

TEST(TerminalImage, SixelsGoWholeWhereTheCellSizeIsNotKnown) {
  TerminalImage image;
  std::string out = first_sixels(image, false);
  Framebuffer& fb = drive_like_picture();
  flip(fb, 210, 211, 204, 205);
  const std::vector<uint8_t> before = image.shown();
  out.clear();
  image.render(fb, out);
  EXPECT_EQ(cursor_at(out), (std::pair{3, 2})) << "the whole image's place";
  expect_sixels_turn(decode_sixels(out.substr(out.find('H') + 1)), before, image.shown(), 32, 60);
  out.clear();
  image.render(fb, out);
  EXPECT_EQ(out, "");
}

TEST(TerminalImage, KittyPlacesChangedCellsOverTheImageAndKeepsFewImages) {
  if (!have_base64()) GTEST_SKIP() << "libchafa (and its glib) is not installed";
  Framebuffer& fb = drive_like_picture();
  // 8 by 24 cells of 4 by 10 pixels: 32 by 240 pixels, pixel (x, y)
  // showing the picture's (20x + 10, 2y + 1). The cell size need not be
  // known: kitty scales each image to its cells.
  TerminalImage image;
  const TerminalArea area{0, 1, 8, 24};
  image.fit(TerminalImage::Protocol::kitty, area, 4, 10, false);
  std::string out;
  image.render(fb, out);
  std::vector<KittyImage> sent = kitty_images(out, nullptr);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(cursor_at(out), (std::pair{0, 1}));
  EXPECT_NE(sent[0].keys.find("i=1,c=8,r=24"), std::string::npos) << sent[0].keys;
  int w = 0, h = 0;
  EXPECT_EQ(decode_png(decode_base64(sent[0].data), w, h), image.shown());
  // The images the next frame sends, and the ones it deletes.
  std::vector<std::string> deleted;
  auto next_frame = [&] {
    out.clear();
    deleted.clear();
    image.render(fb, out);
    return kitty_images(out, &deleted);
  };

  // Cells 2..3 of row 3 (pixels 8..15 of rows 30..39) twice: the second
  // image replaces the first, which is deleted.
  for (uint32_t id : {2u, 3u}) {
    flip(fb, 170, 300, 65, 66);
    sent = next_frame();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(cursor_at(out), (std::pair{2, 4}));
    EXPECT_NE(sent[0].keys.find("i=" + std::to_string(id) + ",c=2,r=1"), std::string::npos)
        << sent[0].keys;
    EXPECT_EQ(decode_png(decode_base64(sent[0].data), w, h),
              box_pixels(image.shown(), 32, {2, 3, 2, 1}, 4, 10));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 10);
    if (id == 3)
      EXPECT_EQ(deleted, std::vector<std::string>{"a=d,d=I,q=2,i=2"});
    else
      EXPECT_TRUE(deleted.empty()) << "the whole picture stays under the box";
  }

  // Boxes on other cells pile up to the limit; the next goes whole and
  // deletes every one before it.
  for (size_t shown = 2, cell = 0; shown < TerminalImage::kMaxKittyImages; ++shown, ++cell) {
    int row = 5 + static_cast<int>(cell % 19), column = static_cast<int>(cell / 19);
    flip(fb, 80 * column + 10, 80 * column + 11, 20 * row + 1, 20 * row + 2);
    ASSERT_NE(next_frame()[0].keys.find(",c=1,r=1,"), std::string::npos);
  }
  flip(fb, 0, 11, 471, 472);
  sent = next_frame();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].keys.find(",c=8,r=24,"), std::string::npos) << sent[0].keys;
  EXPECT_EQ(deleted.size(), TerminalImage::kMaxKittyImages);
  EXPECT_EQ(decode_png(decode_base64(sent[0].data), w, h), image.shown());
}

// A few pixels changed far apart in a busy picture: an image over the
// whole picture, clear but for them (far smaller than the picture), and
// nothing deleted, since the images below show through.
TEST(TerminalImage, KittySendsFewChangesAsAClearImage) {
  if (!have_base64()) GTEST_SKIP() << "libchafa (and its glib) is not installed";
  static Framebuffer fb;
  std::mt19937 random(3);
  for (uint8_t& pixel : fb.pixels) pixel = static_cast<uint8_t>(random() % 16);
  TerminalImage image;
  image.fit(TerminalImage::Protocol::kitty, {0, 1, 8, 24}, 4, 10, true);
  std::string out;
  image.render(fb, out);
  const size_t whole = out.size();
  flip(fb, 10, 11, 1, 2);
  flip(fb, 630, 631, 479, 480);
  out.clear();
  std::vector<std::string> deleted;
  image.render(fb, out);
  std::vector<KittyImage> sent = kitty_images(out, &deleted);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(cursor_at(out), (std::pair{0, 1}));
  EXPECT_NE(sent[0].keys.find("i=2,c=8,r=24,"), std::string::npos) << sent[0].keys;
  EXPECT_TRUE(deleted.empty());
  EXPECT_LT(out.size() * 10, whole);
  int w = 0, h = 0;
  std::vector<uint8_t> changes = decode_png(decode_base64(sent[0].data), w, h);
  ASSERT_EQ(changes.size(), image.shown().size());
  for (size_t i = 0; i < changes.size(); ++i)
    ASSERT_EQ(changes[i], i == 0 || i == changes.size() - 1 ? image.shown()[i] : kClear) << i;
}

// Large cells (a screen of high density) make a kitty image no wider than
// twice the picture: kitty scales it to its cells.
TEST(TerminalImage, KittyImagesAtMostTwiceThePicturesWidth) {
  if (!have_base64()) GTEST_SKIP() << "libchafa (and its glib) is not installed";
  TerminalImage image;
  image.fit(TerminalImage::Protocol::kitty, {15, 0, 130, 49}, 20, 40, true);
  EXPECT_EQ(image.width(), 130 * 9);
  EXPECT_EQ(image.height(), 49 * 18);
  std::string out;
  image.render(drive_like_picture(), out);
  EXPECT_NE(out.find(",c=130,r=49,"), std::string::npos);
  image.fit(TerminalImage::Protocol::sixels, {15, 0, 130, 49}, 20, 40, true);
  EXPECT_EQ(image.width(), 130 * 20) << "sixels are drawn pixel for pixel";
}

#endif  // KIV_HAVE_CHAFA

// ---------------------------------------------------------------- budget

TEST(ByteBudget, ABurstGoesAtOnceAStreamAtTheRate) {
  platform::ByteBudget budget(1000, 5000);  // 1000 bytes a second, 5000 at once
  EXPECT_TRUE(budget.allows(0));
  budget.spend(0, 8000);  // a large first frame still goes
  EXPECT_FALSE(budget.allows(0));
  EXPECT_EQ(budget.wait_ms(0), 3001);
  EXPECT_FALSE(budget.allows(3000));
  EXPECT_TRUE(budget.allows(3001));
  // Long quiet fills the bucket only up to the burst.
  EXPECT_TRUE(budget.allows(100'000));
  budget.spend(100'000, 5000);
  EXPECT_FALSE(budget.allows(100'000));
  EXPECT_TRUE(budget.allows(100'001));
  // A stream of 500-byte frames as often as allowed averages the rate.
  uint64_t sent = 0;
  for (uint64_t ms = 200'000; ms < 210'000; ++ms)
    if (budget.allows(ms)) {
      budget.spend(ms, 500);
      sent += 500;
    }
  EXPECT_NEAR(static_cast<double>(sent), 10'000 + 5000, 1000);
}

#ifdef KIV_HAVE_CHAFA

// ---------------------------------------------------------------- the answer

// A terminal named plain "xterm" (no images in its description) that lists
// sixels in its device attributes gets sixels.
TEST(TerminalPicture, SixelsByTheTerminalsAnswer) {
  if (!have_base64()) GTEST_SKIP() << "libchafa is not installed";
  char term[] = "TERM=xterm";
  char lang[] = "LANG=C.UTF-8";
  char* environment[] = {term, lang, nullptr};
  Framebuffer& fb = drive_like_picture();
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered);
    platform::TerminalPicture picture(environment);
    picture.set_cell_pixels(6, 13);
    if (answered) picture.use_sixels();
    picture.fit(640, 480, 80, 24);
    std::string out;
    picture.render(fb, out);
    EXPECT_EQ(picture.symbols(), !answered);
    size_t dcs = out.find("\033P9;1q\"1;1;");
    ASSERT_EQ(dcs != std::string::npos, answered);
    if (!answered) continue;
    Sixels image = decode_sixels(std::string_view(out).substr(dcs));
    EXPECT_EQ(image.width, picture.area().columns * 6);
    EXPECT_EQ(image.height, picture.area().rows * 13);
    EXPECT_LE(picture.area().row + picture.area().rows, 23) << "the bottom row stays free";
  }
}

// A terminal draws no sixel image larger than its limit (xterm: 1000 by
// 1000 pixels unless set otherwise; none at all beyond): the picture takes
// fewer cells, centred. A terminal known to draw sixels only from its
// answer, telling no limit, is taken to have xterm's.
TEST(TerminalPicture, SixelsWithinTheTerminalsLargestImage) {
  if (!have_base64()) GTEST_SKIP() << "libchafa is not installed";
  char xterm[] = "TERM=xterm";
  char mlterm[] = "TERM=mlterm";
  struct Case {
    char* term;
    bool answered;   // sixels from the device attributes
    int told_width;  // the limit told, 0 for none
    int most_width, most_height;
  } cases[] = {
      {xterm, true, 0, 1000, 1000},
      {xterm, true, 1200, 1200, 1000},
      {mlterm, false, 0, 160 * 11, 49 * 22},
      {mlterm, false, 800, 800, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " told " + std::to_string(c.told_width));
    char* environment[] = {c.term, nullptr};
    platform::TerminalPicture picture(environment);
    picture.set_cell_pixels(11, 22);
    if (c.told_width) picture.set_sixel_limit(c.told_width, 1000);
    if (c.answered) picture.use_sixels();
    picture.fit(640, 480, 160, 50);
    const TerminalArea& area = picture.area();
    EXPECT_LE(area.columns * 11, c.most_width);
    EXPECT_LE(area.rows * 22, c.most_height);
    EXPECT_TRUE(area.columns * 11 > c.most_width - 11 || area.rows * 22 > c.most_height - 22 - 22)
        << "as large as the limit allows: " << area.columns << "x" << area.rows;
    EXPECT_EQ(area.column, (160 - area.columns) / 2);
    std::string out;
    picture.render(drive_like_picture(), out);
    Sixels image = decode_sixels(std::string_view(out).substr(out.find("\033P")));
    EXPECT_EQ(image.width, area.columns * 11);
    EXPECT_EQ(image.height, area.rows * 22);
  }
}

#endif  // KIV_HAVE_CHAFA

}  // namespace
