/*
 * Writes kitty graphics escape sequences into `out`: an image's PNG is base64-encoded by
 * ChafaLibrary and sent in chunks, and a delete removes one image by id.
 */
#ifdef KIV_HAVE_CHAFA

#include "platform/display/kitty_image.h"

#include <algorithm>

#include "platform/display/chafa_library.h"

namespace platform {

void append_kitty_image(std::string_view png, uint32_t id, int columns, int rows,
                        std::string& out) {
  const ChafaLibrary& glib = *chafa_library();
  gchar* base64 = glib.base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
  std::string_view text(base64);
  // The keys go with the first chunk; the others say only whether more follow.
  out += "\033_Ga=T,f=100,q=2,C=1,i=";
  out += std::to_string(id);
  out += ",c=";
  out += std::to_string(columns);
  out += ",r=";
  out += std::to_string(rows);
  // Each chunk after the first opens its own escape, and m=1 says more follow: 9000 base64 bytes
  // go as 4096, 4096 and 808, the last with m=0.
  for (size_t at = 0;; at += kKittyChunk) {
    std::string_view chunk = text.substr(std::min(at, text.size()), kKittyChunk);
    bool more = at + kKittyChunk < text.size();
    out += at == 0 ? "," : "\033_G";
    out += more ? "m=1;" : "m=0;";
    out += chunk;
    out += "\033\\";
    if (!more) break;
  }
  glib.free(base64);
}

void append_kitty_delete(uint32_t id, std::string& out) {
  out += "\033_Ga=d,d=I,q=2,i=";
  out += std::to_string(id);
  out += "\033\\";
}

}  // namespace platform

#endif  // KIV_HAVE_CHAFA
