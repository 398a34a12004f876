// Turns the bytes a terminal sends in raw mode into BIOS key codes, mouse
// button changes and the answers to the display's queries.
//
// Terminals send most keys as escape sequences, and a sequence may arrive
// split across reads (over a slow link, or when the reader is quick). The
// decoder keeps an unfinished sequence until the rest comes; an Esc on its
// own is only known to be the Esc key once nothing has followed it for
// kEscapeWaitMs. A longer unfinished sequence (ESC [ and more) is surely one
// on its way, held up by the link: it waits kSequenceWaitMs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TerminalEvent {
  enum class Kind {
    key,                // `code`: scan code * 256 + character
    mouse,              // a button went down or up, or the pointer moved
    device_attributes,  // the answer to ESC [ c
    cell_size,          // the answer to ESC [ 16 t
    sixel_size,         // the answer to ESC [ ? 2 ; 1 S
  };
  Kind kind = Kind::key;
  uint16_t code = 0;
  // mouse: the cell (1-based, as reported) and the buttons held after the
  // report (bit 0 left, bit 1 right, bit 2 middle).
  int column = 0;
  int row = 0;
  uint16_t buttons = 0;
  // device_attributes: the terminal draws sixel images.
  bool sixels = false;
  // cell_size: one character cell in pixels; sixel_size: the largest sixel
  // image the terminal draws, in pixels.
  int width = 0;
  int height = 0;
};

class TerminalInputDecoder {
 public:
  static constexpr uint64_t kEscapeWaitMs = 50;
  static constexpr uint64_t kSequenceWaitMs = 500;

  // Decode the bytes read at `now_ms`, appending what they complete.
  void feed(std::string_view bytes, uint64_t now_ms, std::vector<TerminalEvent>& out);
  // An Esc with nothing after it for kEscapeWaitMs, or a sequence cut
  // short for kSequenceWaitMs, is taken as typed: the Esc key, Alt with a
  // character, or Esc followed by the characters.
  void flush(uint64_t now_ms, std::vector<TerminalEvent>& out);
  // Bytes waiting for the rest of their sequence.
  bool waiting() const { return !pending_.empty(); }

 private:
  // Decode one key or sequence at the start of `bytes`; the bytes used, or
  // 0 when the sequence is unfinished. `forced` takes an unfinished
  // sequence as it stands.
  size_t decode_one(std::string_view bytes, bool forced, std::vector<TerminalEvent>& out);
  // ESC [ ... and ESC O ...: the bytes used, 0 when unfinished, SIZE_MAX
  // when the bytes are no sequence after all.
  size_t decode_csi(std::string_view bytes, std::vector<TerminalEvent>& out);
  size_t decode_ss3(std::string_view bytes, std::vector<TerminalEvent>& out);
  void decode_pending(bool forced, std::vector<TerminalEvent>& out);

  std::string pending_;
  uint64_t last_byte_ms_ = 0;
  uint16_t buttons_ = 0;
};

}  // namespace platform
