#include "platform/picture_file.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng's own messages stay off stderr: the caller reports a failure in
// its own one line.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// Colour number of the pixels left clear where a PNG shows only changes.
constexpr png_byte kClear = 16;

// Write `height` rows of `width` colour numbers, each `stride` after the
// one before, as an indexed PNG with the palette, through `png` (its output
// already set up): 4 bits a pixel, or with `shown` (laid out alike) 8 bits
// and a 17th colour, clear, for the pixels that equal it.
bool write_indexed(png_structp png, const uint8_t* pixels, const uint8_t* shown, int width,
                   int height, int stride) {
  png_infop info = png_create_info_struct(png);
  if (!info) return false;
  const int depth = shown ? 8 : 4;
  std::vector<png_byte> row(static_cast<size_t>((width * depth + 7) / 8));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_info_struct(png, &info);
    return false;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[17]{};
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  png_set_PLTE(png, info, palette, shown ? 17 : 16);
  if (shown) {
    png_byte alpha[17];
    std::fill_n(alpha, 16, png_byte{255});
    alpha[kClear] = 0;
    png_set_tRNS(png, info, alpha, 17, nullptr);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const size_t first = static_cast<size_t>(y) * static_cast<size_t>(stride);
    const uint8_t* line = pixels + first;
    if (shown) {
      for (int x = 0; x < width; ++x)
        row[static_cast<size_t>(x)] = line[x] == shown[first + static_cast<size_t>(x)]
                                          ? kClear
                                          : static_cast<png_byte>(line[x] & 0x0F);
    } else {
      // Two pixels a byte, high nibble first.
      std::fill(row.begin(), row.end(), png_byte{0});
      for (int x = 0; x < width; ++x)
        row[static_cast<size_t>(x / 2)] |=
            static_cast<png_byte>((line[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_info_struct(png, &info);
  return true;
}

void append_to_string(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
void no_flush(png_structp) {}

}  // namespace

bool write_png(const Framebuffer& framebuffer, std::FILE* file) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!png) return false;
  png_init_io(png, file);
  // A drive screen is long runs of few colours: the fastest level packs it
  // in a quarter of the default's time (0.7 against 3.3 ms), in a file a
  // third larger (12.5 against 9.3 KB).
  png_set_compression_level(png, Z_BEST_SPEED);
  bool written = write_indexed(png, framebuffer.pixels.data(), nullptr, framebuffer.width,
                               framebuffer.height, framebuffer.width);
  png_destroy_write_struct(&png, nullptr);
  return written && !std::ferror(file);
}

bool encode_png(const uint8_t* pixels, const uint8_t* shown, int width, int height, int stride,
                std::string& out) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!png) return false;
  png_set_write_fn(png, &out, append_to_string, no_flush);
  bool written = write_indexed(png, pixels, shown, width, height, stride);
  png_destroy_write_struct(&png, nullptr);
  return written;
}

bool read_png(const std::string& path, Framebuffer& framebuffer) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || width > kMaxWidth ||
      height > kMaxHeight) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_packing(png);  // one byte per pixel
  png_read_update_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  framebuffer.width = static_cast<int16_t>(width);
  framebuffer.height = static_cast<int16_t>(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (png_uint_32 x = 0; x < width; ++x) framebuffer.pixels[y * width + x] = row[x];
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace platform
