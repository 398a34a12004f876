// The snapshot PNG written with zlib alone, in exactly the bytes the Linux
// build's libpng writes: the same chunks (IHDR, PLTE, IDAT of 8192 bytes
// each, IEND), rows unfiltered, deflated at zlib's fastest level.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/picture_file.h"

namespace platform {
namespace {

// The compressed stream is cut into IDAT chunks of this size, the last one shorter: 20000 bytes
// give 8192, 8192 and 3616.
constexpr size_t kIdatBytes = 8192;

void put32(std::vector<uint8_t>& out, uint32_t value) {
  // Big-endian, as PNG stores its numbers: 13 gives 0, 0, 0, 13.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  put32(out, static_cast<uint32_t>(size));
  // The CRC covers the type and the data but not the length, so it starts just after the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
  put32(out, static_cast<uint32_t>(crc));
}

// Each row a filter byte (none) and two pixels a byte, high nibble first.
std::vector<uint8_t> packed_rows(const Framebuffer& framebuffer) {
  int width = framebuffer.width, height = framebuffer.height;
  // Half a byte per pixel, rounded up, plus the filter byte: a width of 639 gives 320 + 1 = 321.
  size_t stride = static_cast<size_t>((width + 1) / 2) + 1;
  // Zero-filled, so each filter byte is 0 (none) and an odd width's last low nibble is 0.
  std::vector<uint8_t> rows(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &rows[static_cast<size_t>(y) * stride + 1];
    for (int x = 0; x < width; ++x) {
      // Only the low nibble is kept, since a 4-bit PNG holds 16 colours.
      uint8_t colour = framebuffer.pixels[static_cast<size_t>(y * width + x)] & 0x0F;
      // x = 5 lands in byte 2, low nibble; x = 4 in the high nibble of that byte.
      row[x / 2] = static_cast<uint8_t>(row[x / 2] | (x % 2 == 0 ? colour << 4 : colour));
    }
  }
  return rows;
}

bool deflate_all(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound gives room for the whole stream, so one Z_FINISH call must end it; any status
  // other than Z_STREAM_END counts as failure.
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&z, Z_FINISH);
  // Trims the buffer to the bytes deflate actually produced.
  out.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END;
}

}  // namespace

bool write_png(const Framebuffer& framebuffer, std::FILE* file) {
  std::vector<uint8_t> compressed;
  if (!deflate_all(packed_rows(framebuffer), compressed)) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(framebuffer.width));
  put32(header, static_cast<uint32_t>(framebuffer.height));
  header.insert(header.end(),
                {4, 3, 0, 0, 0});  // 4 bits, palette, deflate, no filter, no interlace
  put_chunk(out, "IHDR", header.data(), header.size());
  uint8_t palette[16 * 3];
  for (size_t i = 0; i < 16; ++i) {
    palette[i * 3] = static_cast<uint8_t>(kPalette[i] >> 16);
    palette[i * 3 + 1] = static_cast<uint8_t>(kPalette[i] >> 8);
    palette[i * 3 + 2] = static_cast<uint8_t>(kPalette[i]);
  }
  put_chunk(out, "PLTE", palette, sizeof palette);
  for (size_t at = 0; at < compressed.size(); at += kIdatBytes)
    put_chunk(out, "IDAT", compressed.data() + at, std::min(kIdatBytes, compressed.size() - at));
  put_chunk(out, "IEND", nullptr, 0);

  // The whole file is built in memory and written in one fwrite; a short write or a stream error
  // gives false.
  return std::fwrite(out.data(), 1, out.size(), file) == out.size() && !std::ferror(file);
}

}  // namespace platform
