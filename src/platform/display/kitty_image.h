// Images in kitty's graphics protocol: a PNG sent in base64 chunks of 4096
// bytes, shown at the cursor scaled to a number of cells, the terminal
// told to send no replies (q=2), so nothing lands in the keyboard input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Base64 chunks of a transmission.
constexpr size_t kKittyChunk = 4096;
// Delete every image and free its data.
constexpr std::string_view kKittyDeleteAll = "\033_Ga=d,d=A,q=2\033\\";

// Send `png` as image `id` and place it at the cursor over `columns` by
// `rows` cells, leaving the cursor where it is. An image of a higher id is
// drawn over the ones of lower ids.
void append_kitty_image(std::string_view png, uint32_t id, int columns, int rows, std::string& out);
// Delete image `id` and free its data.
void append_kitty_delete(uint32_t id, std::string& out);

}  // namespace platform
