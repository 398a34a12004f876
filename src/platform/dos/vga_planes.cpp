#include "platform/dos/vga_planes.h"

#include <bit>

#include "platform/dos/real_mode.h"

namespace dos {
namespace {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kSequencer = 0x3C4;
constexpr uint16_t kGraphicsController = 0x3CE;

// The graphics controller's registers as last written, so that runs of
// one colour write each once; kUnknown, which no register holds, after the
// mouse driver or the BIOS may have changed them.
constexpr uint16_t kUnknown = 0x100;
struct ControllerState {
  uint16_t colour;  // set/reset (register 0)
  uint16_t enable;  // enable set/reset (register 1)
  uint16_t mode;    // write mode (register 5)
  uint16_t mask;    // bit mask (register 8)
  uint16_t solid;   // the colour all of them are set to write solid, if any
};
ControllerState state{kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};

void forget_state() { state = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown}; }

// Write mode 3 (VGA only): the set/reset colour goes to every plane under
// the byte the processor writes, taken as a bit mask beside the bit mask
// register's (kept at FFh). A pixel or a run within one byte is then a read
// and a write, with no register to set between one byte and the next.
bool mask_writes = false;

// The rows of the screen: 480 on a VGA, 350 on an EGA.
uint16_t screen_rows = 350;

// One register of the graphics controller: index in the low byte, value in
// the high byte of one word write.
void controller(uint8_t index, uint8_t value) {
  out16(kGraphicsController, static_cast<uint16_t>(value << 8 | index));
}

[[gnu::always_inline]] inline void set_colour(uint8_t colour) {
  if (colour == state.colour) return;
  controller(0, colour);
  state.colour = colour;
}

[[gnu::always_inline]] inline void set_enable(uint8_t enable) {
  if (enable == state.enable) return;
  controller(1, enable);
  state.enable = enable;
}

[[gnu::always_inline]] inline void set_mask(uint8_t mask) {
  if (mask == state.mask) return;
  controller(8, mask);
  state.mask = mask;
}

// Write mode 0 (the fill patterns) or 3; in mode 3 the bit mask register
// lets every bit through.
[[gnu::always_inline]] inline void set_mode(uint8_t mode) {
  if (mode == state.mode) return;
  controller(5, mode);
  state.mode = mode;
  if (mode == 3) set_mask(0xFF);
}

// The bit mask, from code that is not hot enough to take set_mask inline.
[[gnu::noinline]] void mask_bits(uint8_t mask) { set_mask(mask); }

// Every pixel written takes `colour` or 0: the planes of the colour take
// the pattern as the processor writes it (write mode 0), the others 0 from
// the set/reset; the bit mask chooses the pixels.
void become_patterned(uint8_t colour) {
  state.solid = kUnknown;
  set_mode(0);
  set_enable(static_cast<uint8_t>(~colour & 0x0F));
  set_colour(0);
}

// Solid pixels in `colour`: on every plane from the set/reset colour. Most
// calls find the registers set so already, in one comparison.
void become_solid(uint8_t colour) {
  set_mode(mask_writes ? 3 : 0);
  set_enable(0x0F);
  set_colour(colour);
  state.solid = colour;
}

[[gnu::always_inline]] inline void solid_writes(uint8_t colour) {
  if (colour != state.solid) become_solid(colour);
}

// The byte at `offset` read, so that the latches hold the planes' pixels,
// then `value` written over it in the same instruction pair.
[[gnu::always_inline]] inline void read_then_write(uint16_t offset, uint8_t value) {
  uint32_t ax = value;
  asm volatile(
      "movw %1, %%gs\n\t"
      "movb %%gs:(%%edi), %%ah\n\t"
      "movb %%al, %%gs:(%%edi)"
      : "+a"(ax)
      : "r"(kVideoSegment), "D"(uint32_t{offset})
      : "memory");
}

// `rows` bytes from `offset` down, `step` apart, each read first for the
// latches, then written with `value`: a column of pixels under one mask.
// Four bytes a turn of the loop, the odd ones first: narrow columns are
// all this loop, and a turn costs what a byte does.
[[gnu::noinline]] void store_down(uint16_t offset, uint16_t rows, uint16_t step, uint8_t value) {
  uint32_t di = offset, cx = rows, ax = value;
  asm volatile(
      "movw %3, %%gs\n"
      "1:\n\t"
      "testb $3, %%cl\n\t"
      "jz 2f\n\t"
      "testb %%al, %%gs:(%%edi)\n\t"
      "movb %%al, %%gs:(%%edi)\n\t"
      "addw %w4, %%di\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n"
      "2:\n\t"
      "shrl $2, %%ecx\n\t"
      "jz 4f\n"
      "3:\n\t"
      "testb %%al, %%gs:(%%edi)\n\t"
      "movb %%al, %%gs:(%%edi)\n\t"
      "testb %%al, %%gs:(%%edi,%4)\n\t"
      "movb %%al, %%gs:(%%edi,%4)\n\t"
      "testb %%al, %%gs:(%%edi,%4,2)\n\t"
      "movb %%al, %%gs:(%%edi,%4,2)\n\t"
      "testb %%al, %%gs:(%%edi,%5)\n\t"
      "movb %%al, %%gs:(%%edi,%5)\n\t"
      "addw %w6, %%di\n\t"
      "loopl 3b\n"
      "4:"
      : "+D"(di), "+c"(cx)
      : "a"(ax), "r"(kVideoSegment), "r"(uint32_t{step}), "r"(3 * uint32_t{step}),
        "r"(4 * uint32_t{step})
      : "memory", "cc");
}

// The byte at `offset` under the bit mask `mask` in the solid colour: read
// first, so that the latches hold the pixels the mask keeps, then written
// with the mask, which write mode 3 takes as the mask and write mode 0
// ignores for the bit mask register's.
[[gnu::always_inline]] inline void merge_byte(uint16_t offset, uint8_t mask) {
  if (!mask_writes) set_mask(mask);
  read_then_write(offset, mask);
}

// `count` bytes from `offset` on written with `value` in one string store:
// under a full bit mask the latches play no part, so nothing is read. In
// write mode 3 `value` is the mask: FFh for the whole byte.
[[gnu::noinline]] void store_bytes(uint16_t offset, uint16_t count, uint8_t value) {
  set_mask(0xFF);
  uint32_t di = offset, cx = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %2, %%es\n\t"
      "rep stosb\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "r"(kVideoSegment), "a"(value)
      : "memory");
}

// ES on the screen's segment for a stretch of string stores, then on the
// data's again: nothing between may copy or fill memory of its own.
[[gnu::always_inline]] inline void es_on_screen() {
  asm volatile("movw %0, %%es" : : "r"(kVideoSegment) : "memory");
}
[[gnu::always_inline]] inline void es_on_data() {
  asm volatile("pushw %%ds\n\tpopw %%es" : : : "memory");
}

// read_then_write with ES on the screen's segment.
[[gnu::always_inline]] inline void read_then_write_in_es(uint16_t offset, uint8_t value) {
  uint32_t ax = value;
  asm volatile(
      "movb %%es:(%%edi), %%ah\n\t"
      "movb %%al, %%es:(%%edi)"
      : "+a"(ax)
      : "D"(uint32_t{offset})
      : "memory");
}

// A run over several bytes in write mode 3, ES on the screen's segment:
// the first byte under `first`, `middle` bytes under `value`, the last byte
// under `last`, each the mask of the pixels that take the set/reset colour.
// The end bytes are read first (`test` reads without a register to spare)
// for the latches. Solid bytes between (value FFh, the bit mask register at
// FFh letting every bit through) take one string store; under a pattern
// (kEachRead) each is read for the latches too.
template <bool kEachRead>
[[gnu::always_inline]] inline void span_in_es(uint16_t offset, uint8_t first, uint8_t last,
                                              uint16_t middle, uint8_t value) {
  uint32_t di = offset, cx = middle, ax = first;
  asm volatile(
      "testb %%al, %%es:(%%edi)\n\t"
      "movb %%al, %%es:(%%edi)\n\t"
      "incl %%edi\n\t"
      "movb %4, %%al\n\t"
      ".if %c5\n\t"
      "jcxz 2f\n"
      "1:\n\t"
      "testb %%al, %%es:(%%edi)\n\t"
      "movb %%al, %%es:(%%edi)\n\t"
      "incl %%edi\n\t"
      "loopw 1b\n"
      "2:\n\t"
      ".else\n\t"
      "rep stosb\n\t"
      ".endif\n\t"
      "testb %3, %%es:(%%edi)\n\t"
      "movb %3, %%es:(%%edi)"
      : "+D"(di), "+c"(cx), "+a"(ax)
      : "q"(last), "qi"(value), "i"(kEachRead)
      : "memory", "cc");
}

// The same with ES set for the run alone.
template <bool kEachRead>
[[gnu::always_inline]] inline void span(uint16_t offset, uint8_t first, uint8_t last,
                                        uint16_t middle, uint8_t value) {
  es_on_screen();
  span_in_es<kEachRead>(offset, first, last, middle, value);
  es_on_data();
}

// Pixels x0..x1 of one row under `pattern` in `colour`, the rest of each
// byte kept: the end bytes under their own masks, the bytes between under
// the pattern alone.
void write_masked(uint16_t offset, uint16_t count, uint8_t first, uint8_t last, uint8_t pattern) {
  if (count == 1) {
    uint8_t mask = static_cast<uint8_t>(first & last & pattern);
    if (mask != 0) merge_byte(offset, mask);
    return;
  }
  if ((first & pattern) != 0) merge_byte(offset, static_cast<uint8_t>(first & pattern));
  const uint16_t inner = static_cast<uint16_t>(offset + 1),
                 inner_count = static_cast<uint16_t>(count - 2);
  if (pattern != 0) {
    for (uint16_t i = 0; i < inner_count; ++i)
      merge_byte(static_cast<uint16_t>(inner + i), pattern);
  }
  const uint16_t end = static_cast<uint16_t>(offset + count - 1);
  if ((last & pattern) != 0) merge_byte(end, static_cast<uint8_t>(last & pattern));
}

}  // namespace

namespace {
// Lines pixel by pixel need write mode 3: an EGA takes them as runs.
const gfx::RowWriter kVgaWriter{planar_write_run,   planar_write_column,   planar_write_polyline,
                                planar_write_glyph, planar_write_block,    planar_write_mirrored,
                                planar_write_rows,  planar_write_line_part};
const gfx::RowWriter kEgaWriter{planar_write_run, planar_write_column, nullptr,
                                nullptr,          planar_write_block,  planar_write_mirrored,
                                planar_write_rows};
}  // namespace

const gfx::RowWriter& planar_writer() { return mask_writes ? kVgaWriter : kEgaWriter; }

void planar_use_mask_writes(bool vga) {
  mask_writes = vga;
  screen_rows = vga ? 480 : 350;
}

// Write mode 3 on a VGA, 0 on an EGA, on all four planes, replacing the
// latched pixels under the bit mask; read mode 0. Set in full at every
// drawing call: the mouse driver changes these registers whenever it draws
// its pointer.
void planar_prepare() {
  out16(kSequencer, 0x0F02);  // map mask: all planes
  controller(3, 0x00);        // replace, no rotation
  forget_state();
  set_mask(0xFF);
  solid_writes(0);
}

namespace {

// Where pixels x0..x1 of row y lie: the offset of the first byte, the masks
// of the first and the last, and the whole bytes between (-1: one byte).
struct RunBytes {
  uint16_t offset;
  uint8_t first, last;
  int16_t middle;
};
[[gnu::always_inline]] inline RunBytes run_bytes(int32_t y, int32_t x0, int32_t x1) {
  return {static_cast<uint16_t>(static_cast<uint16_t>(y) * 80 + (x0 >> 3)),
          static_cast<uint8_t>(0xFF >> (x0 & 7)), static_cast<uint8_t>(0xFF << (7 - (x1 & 7))),
          static_cast<int16_t>((x1 >> 3) - (x0 >> 3) - 1)};
}

// Solid pixels x0..x1 of row y in write mode 3 (a VGA), as most runs are:
// the fewest steps, in 16 bits.
void solid_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour) {
  solid_writes(colour & 0x0F);
  const RunBytes b = run_bytes(y, x0, x1);
  if (b.middle < 0) return read_then_write(b.offset, static_cast<uint8_t>(b.first & b.last));
  span<false>(b.offset, b.first, b.last, static_cast<uint16_t>(b.middle), 0xFF);
}

// The bytes of a run under `pattern` once become_patterned has set the
// registers: the end bytes under their bit masks, the bytes between in one
// string store under a full one.
[[gnu::always_inline]] inline void patterned_bytes(const RunBytes& b, uint8_t pattern) {
  if (b.middle < 0) {
    mask_bits(static_cast<uint8_t>(b.first & b.last));
    return read_then_write(b.offset, pattern);
  }
  // Registers only: the stack moves with the segment pushed. BL holds the
  // pattern, BH the first mask, SI the last.
  uint32_t di = b.offset, cx = static_cast<uint16_t>(b.middle);
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movw $0x3CE, %%dx\n\t"
      "movb $8, %%al\n\t"
      "movb %%bh, %%ah\n\t"
      "outw %%ax, %%dx\n\t"
      "testb %%al, %%es:(%%edi)\n\t"
      "movb %%bl, %%es:(%%edi)\n\t"
      "incl %%edi\n\t"
      "movb $0xFF, %%ah\n\t"
      "outw %%ax, %%dx\n\t"
      "movb %%bl, %%al\n\t"
      "rep stosb\n\t"
      "movw %%si, %%ax\n\t"
      "movb %%al, %%ah\n\t"
      "movb $8, %%al\n\t"
      "outw %%ax, %%dx\n\t"
      "testb %%al, %%es:(%%edi)\n\t"
      "movb %%bl, %%es:(%%edi)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : [segment] "r"(kVideoSegment), "b"(uint32_t{pattern} | uint32_t{b.first} << 8),
        "S"(uint32_t{b.last})
      : "eax", "edx", "memory", "cc");
  state.mask = b.last;
}

// Pixels x0..x1 of row y in `colour` where `pattern` has their bit, 0
// elsewhere (become_patterned): a solid run on an EGA too.
[[gnu::noinline]] void patterned_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour,
                                     uint8_t pattern) {
  become_patterned(colour & 0x0F);
  patterned_bytes(run_bytes(y, x0, x1), pattern);
}

// Pixels under a pattern in the colour, the others kept (bitmap text).
[[gnu::always_inline]] inline void masked_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour,
                                              uint8_t pattern) {
  solid_writes(colour & 0x0F);
  const RunBytes b = run_bytes(y, x0, x1);
  write_masked(b.offset, static_cast<uint16_t>(b.middle + 2), b.first, b.last, pattern);
}

}  // namespace

void planar_write_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour, uint8_t pattern,
                      bool opaque) {
  if (pattern == 0xFF && mask_writes) return solid_run(y, x0, x1, colour);
  // A solid run is a pattern of all pixels.
  if (opaque || pattern == 0xFF) return patterned_run(y, x0, x1, colour, pattern);
  masked_run(y, x0, x1, colour, pattern);
}

void planar_write_column(int32_t x, int32_t y0, int32_t y1, uint8_t colour) {
  solid_writes(colour & 0x0F);
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  if (!mask_writes) set_mask(bit);
  const uint16_t row = static_cast<uint16_t>(y0);
  store_down(static_cast<uint16_t>(row * 80 + (x >> 3)), static_cast<uint16_t>(y1 - y0 + 1), 80,
             bit);
}

void planar_write_block(int32_t y0, int32_t y1, int32_t x0, int32_t x1, uint8_t colour,
                        const uint8_t* patterns) {
  become_patterned(static_cast<uint8_t>(colour & 0x0F));
  // A column of bytes under one bit mask at a time (an end byte under its
  // mask), each of the pattern's rows down it eight rows apart, a read and a
  // write a row; the bytes between a column each as well while they are
  // few, or in a string store a row when there are more.
  const uint16_t rows = static_cast<uint16_t>(y1 - y0 + 1);
  const uint16_t width = static_cast<uint16_t>((x1 >> 3) - (x0 >> 3));  // bytes after the first
  const bool columns = width <= 6;
  uint8_t first = static_cast<uint8_t>(0xFF >> (x0 & 7));
  const uint8_t last = static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
  if (width == 0) first &= last;
  const uint16_t start = static_cast<uint16_t>(static_cast<uint16_t>(y0) * 80 + (x0 >> 3));
  const uint16_t pattern_rows = rows < 8 ? rows : 8;
  for (uint16_t j = 0; j <= width; j = static_cast<uint16_t>(columns || j > 0 ? j + 1 : width)) {
    mask_bits(j == 0 ? first : j == width ? last : 0xFF);
    for (uint16_t p = 0; p < pattern_rows; ++p)
      store_down(static_cast<uint16_t>(start + p * 80 + j),
                 static_cast<uint16_t>((rows - p + 7) >> 3), 640, patterns[(y0 + p) & 7]);
  }
  for (uint16_t p = 0; p < pattern_rows && !columns; ++p) {
    const uint8_t value = patterns[(y0 + p) & 7];
    uint16_t offset = static_cast<uint16_t>(start + 1 + p * 80);
    for (uint16_t i = p; i < rows; i = static_cast<uint16_t>(i + 8), offset += 640)
      store_bytes(offset, static_cast<uint16_t>(width - 1), value);
  }
}

void planar_write_line_part(const gfx::LinePart& part, uint8_t colour) {
  solid_writes(colour & 0x0F);
  // Each pixel read for the latches, then written under its own bit (AL);
  // a step along the row turns the bit by CL, right or left, and moves DI
  // a byte when it comes round to CH. ESI is LineSteps' error, its test
  // 2 err < M taken as err < M / 2 rounded up; BX counts the pixels.
  struct {
    int32_t major, minor, half;
    int16_t row_step, byte_step;
  } steps{part.major_steps, part.minor_steps, (part.major_steps + 1) >> 1,
          static_cast<int16_t>(part.sy > 0 ? 80 : -80), static_cast<int16_t>(part.sx > 0 ? 1 : -1)};
  const uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(part.y) * 80 + (part.x >> 3));
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (part.x & 7));
  const uint16_t turn = part.sx > 0 ? 0x8001 : 0x0107;  // CH the bit that ends a byte, CL the turn
  uint32_t di = offset, si = static_cast<uint32_t>(part.err),
           bx = static_cast<uint16_t>(part.count + 1);
  uint32_t ax = bit, cx = turn;
  asm volatile(
      "movw %[segment], %%gs\n\t"
      "testb %[across], %[across]\n\t"
      "jz 5f\n"
      // Along the row: a step sideways each pixel, down on the error's side.
      "1:\n\t"
      "movb %%gs:(%%di), %%ah\n\t"
      "movb %%al, %%gs:(%%di)\n\t"
      "decw %%bx\n\t"
      "jz 9f\n\t"
      "cmpl %[half], %%esi\n\t"
      "jge 2f\n\t"
      "addl %[major], %%esi\n\t"
      "addw %[row_step], %%di\n"
      "2:\n\t"
      "subl %[minor], %%esi\n\t"
      "rorb %%cl, %%al\n\t"
      "cmpb %%ch, %%al\n\t"
      "jne 1b\n\t"
      "addw %[byte_step], %%di\n\t"
      "jmp 1b\n"
      // Down the column: a step down each pixel, sideways on the error's side.
      "5:\n\t"
      "movb %%gs:(%%di), %%ah\n\t"
      "movb %%al, %%gs:(%%di)\n\t"
      "decw %%bx\n\t"
      "jz 9f\n\t"
      "addw %[row_step], %%di\n\t"
      "cmpl %[half], %%esi\n\t"
      "jge 6f\n\t"
      "addl %[major], %%esi\n\t"
      "rorb %%cl, %%al\n\t"
      "cmpb %%ch, %%al\n\t"
      "jne 6f\n\t"
      "addw %[byte_step], %%di\n"
      "6:\n\t"
      "subl %[minor], %%esi\n\t"
      "jmp 5b\n"
      "9:"
      : "+D"(di), "+S"(si), "+b"(bx), "+a"(ax), "+c"(cx)
      : [segment] "r"(kVideoSegment), [across] "q"(part.across), [major] "m"(steps.major),
        [minor] "m"(steps.minor), [half] "m"(steps.half), [row_step] "m"(steps.row_step),
        [byte_step] "m"(steps.byte_step)
      : "memory", "cc");
}

// Its loop at -O2: a little quicker, a few bytes larger.
[[gnu::optimize("O2")]] uint32_t planar_write_mirrored(int32_t y, int16_t from, const int16_t* runs,
                                                       uint16_t count, uint8_t colour,
                                                       const uint8_t* patterns) {
  // On a VGA a patterned row is its pixels in black, then the pattern's
  // pixels in the colour over them in write mode 3: no register to set a
  // row.
  if (patterns && mask_writes) planar_write_mirrored(y, from, runs, count, 0, nullptr);
  solid_writes(colour & 0x0F);
  // In 16 bits throughout (at most 32 rows of 640 pixels twice): the row
  // above the centre and the one below move a row apart each step.
  int16_t top = static_cast<int16_t>(y - from), bottom = static_cast<int16_t>(y + from);
  uint16_t pixels = 0;
  const bool solid = mask_writes && !patterns;
  // A VGA's rows are written in string stores, ES on the screen throughout.
  if (mask_writes) es_on_screen();
  for (uint16_t i = 0; i < count; ++i, --top, ++bottom) {
    const int16_t x0 = runs[2 * i], x1 = runs[2 * i + 1];
    if (x0 > x1) continue;
    const uint16_t byte = static_cast<uint16_t>(x0 >> 3);
    const uint8_t first = static_cast<uint8_t>(0xFF >> (x0 & 7)),
                  last = static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
    const int16_t middle = static_cast<int16_t>((x1 >> 3) - byte - 1);
    const uint16_t length = static_cast<uint16_t>(x1 - x0 + 1);
    for (int16_t row = top;; row = bottom) {
      if (static_cast<uint16_t>(row) >= screen_rows) {
      } else if (solid) {
        const uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(row) * 80 + byte);
        if (middle < 0)
          read_then_write_in_es(offset, static_cast<uint8_t>(first & last));
        else
          span_in_es<false>(offset, first, last, static_cast<uint16_t>(middle), 0xFF);
        pixels = static_cast<uint16_t>(pixels + length);
      } else if (!mask_writes) {
        patterned_run(row, x0, x1, colour, patterns ? patterns[row & 7] : 0xFF);
        pixels = static_cast<uint16_t>(pixels + length);
      } else {
        const uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(row) * 80 + byte);
        const uint8_t pattern = patterns[row & 7];
        if (middle < 0)
          read_then_write_in_es(offset, static_cast<uint8_t>(first & last & pattern));
        else
          span_in_es<true>(offset, first & pattern, last & pattern, static_cast<uint16_t>(middle),
                           pattern);
        pixels = static_cast<uint16_t>(pixels + length);
      }
      if (row == bottom) break;
    }
  }
  if (mask_writes) es_on_data();
  return pixels;
}

namespace {

// The pattern of each row of a batch by the row's low three bits, where
// write_rows' loop finds it in one instruction.
uint8_t row_patterns[8];

// The first steps of each run of write_rows' loop, SI on the run (row, x0,
// x1): DI the offset of its first byte, AH that byte's mask, [last] the last
// byte's, CX the bytes after the first; [pixels] takes x1 - x0.
#define KIV_RUN_BYTES           \
  "movw 4(%%si), %%cx\n\t"      \
  "addw %%cx, %[pixels]\n\t"    \
  "movw %%cx, %%bx\n\t"         \
  "andb $7, %%cl\n\t"           \
  "movw $0xFF80, %%ax\n\t"      \
  "shrw %%cl, %%ax\n\t"         \
  "movb %%al, %[last]\n\t"      \
  "shrw $3, %%bx\n\t"           \
  "movw 2(%%si), %%cx\n\t"      \
  "subw %%cx, %[pixels]\n\t"    \
  "movw %%cx, %%di\n\t"         \
  "shrw $3, %%di\n\t"           \
  "subw %%di, %%bx\n\t"         \
  "imulw $80, (%%si), %%ax\n\t" \
  "addw %%ax, %%di\n\t"         \
  "andb $7, %%cl\n\t"           \
  "movb $0xFF, %%ah\n\t"        \
  "shrb %%cl, %%ah\n\t"         \
  "movw %%bx, %%cx\n\t"

}  // namespace

// The registers set once for all the runs, then each run's bytes in one
// loop of 16-bit instructions, ES on the screen throughout: in write mode 3
// (solid on a VGA) the end bytes read for the latches and written with their
// masks, the bytes between in a string store; under a pattern (write mode
// 0, and every run on an EGA) each end byte under its bit mask, the bytes
// between under a full one.
uint32_t planar_write_rows(const int16_t* runs, uint16_t count, uint8_t colour,
                           const uint8_t* patterns) {
  if (count == 0) return 0;
  uint16_t pixels = count, left = count;
  uint8_t last;
  uint32_t si = reinterpret_cast<uintptr_t>(runs);
  if (!patterns && mask_writes) {
    solid_writes(colour & 0x0F);
    es_on_screen();
    asm volatile("1:\n\t" KIV_RUN_BYTES
                 "movb %%ah, %%al\n\t"
                 "jcxz 2f\n\t"
                 "testb %%al, %%es:(%%di)\n\t"
                 "stosb\n\t"
                 "decw %%cx\n\t"
                 "movb $0xFF, %%al\n\t"
                 "rep stosb\n\t"
                 "movb %[last], %%al\n\t"
                 "jmp 3f\n"
                 "2:\n\t"
                 "andb %[last], %%al\n"
                 "3:\n\t"
                 "testb %%al, %%es:(%%di)\n\t"
                 "movb %%al, %%es:(%%di)\n\t"
                 "addw $6, %%si\n\t"
                 "decw %[left]\n\t"
                 "jnz 1b"
                 : "+S"(si), [pixels] "+m"(pixels), [left] "+m"(left), [last] "=m"(last)
                 :
                 : "eax", "ebx", "ecx", "edi", "memory", "cc");
  } else {
    become_patterned(colour & 0x0F);
    for (uint16_t i = 0; i < 8; ++i) row_patterns[i] = patterns ? patterns[i] : 0xFF;
    es_on_screen();
    asm volatile(
        "movw $0x3CE, %%dx\n"
        "1:\n\t" KIV_RUN_BYTES
        "movw (%%si), %%bx\n\t"
        "andw $7, %%bx\n\t"
        "movb %c[patterns](%%bx), %%bl\n\t"
        "movb $8, %%al\n\t"
        "jcxz 2f\n\t"
        "outw %%ax, %%dx\n\t"
        "testb %%al, %%es:(%%di)\n\t"
        "movb %%bl, %%es:(%%di)\n\t"
        "incw %%di\n\t"
        "decw %%cx\n\t"
        "movb $0xFF, %%ah\n\t"
        "outw %%ax, %%dx\n\t"
        "movb %%bl, %%al\n\t"
        "rep stosb\n\t"
        "movb $8, %%al\n\t"
        "movb %[last], %%ah\n\t"
        "jmp 3f\n"
        "2:\n\t"
        "andb %[last], %%ah\n"
        "3:\n\t"
        "outw %%ax, %%dx\n\t"
        "testb %%al, %%es:(%%di)\n\t"
        "movb %%bl, %%es:(%%di)\n\t"
        "addw $6, %%si\n\t"
        "decw %[left]\n\t"
        "jnz 1b"
        : "+S"(si), [pixels] "+m"(pixels), [left] "+m"(left), [last] "=m"(last)
        : [patterns] "i"(row_patterns)
        : "eax", "ebx", "ecx", "edx", "edi", "memory", "cc");
    state.mask = kUnknown;
  }
  es_on_data();
  return pixels;
}

#undef KIV_RUN_BYTES

uint32_t planar_write_polyline(const int32_t* points, uint16_t count, uint8_t colour) {
  solid_writes(colour & 0x0F);
  // Each pixel is read for the latches, then written under its own bit: the
  // first point's pixel, then each line's from the one after its first end
  // (written already as the end of the line before). A step along the row
  // turns the bit (BL) by CL, right or left, and moves DI a byte on when
  // the bit comes round to that byte's first pixel (BH); SI is twice
  // LineSteps' error, so that a step moves sideways too while it stays
  // below the longer distance; DX counts the steps.
  uint16_t lines = static_cast<uint16_t>(count - 1), pixels = 0;
  int16_t major, major2, minor2, row_step, byte_step;
  asm volatile(
      "movw $0xA000, %%ax\n\t"
      "movw %%ax, %%gs\n\t"
      "movw %[points], %%si\n\t"
      "imulw $80, 4(%%si), %%di\n\t"
      "movw (%%si), %%cx\n\t"
      "movw %%cx, %%ax\n\t"
      "shrw $3, %%ax\n\t"
      "addw %%ax, %%di\n\t"
      "andb $7, %%cl\n\t"
      "movb $0x80, %%bl\n\t"
      "shrb %%cl, %%bl\n\t"
      "movb %%gs:(%%di), %%ah\n\t"
      "movb %%bl, %%gs:(%%di)\n"
      // Each line: DX across, SI down, from the point before.
      "10:\n\t"
      "movw %[points], %%si\n\t"
      "movw 8(%%si), %%dx\n\t"
      "subw (%%si), %%dx\n\t"
      "movw 12(%%si), %%ax\n\t"
      "subw 4(%%si), %%ax\n\t"
      "movw %%ax, %%si\n\t"
      "addw $8, %[points]\n\t"
      "movb $0x80, %%bh\n\t"
      "movb $1, %%cl\n\t"
      "movw $1, %[byte_step]\n\t"
      "testw %%dx, %%dx\n\t"
      "jns 1f\n\t"
      "negw %%dx\n\t"
      "movb $1, %%bh\n\t"
      "movb $7, %%cl\n\t"
      "movw $-1, %[byte_step]\n"
      "1:\n\t"
      "movw $80, %[row_step]\n\t"
      "testw %%si, %%si\n\t"
      "jns 2f\n\t"
      "negw %%si\n\t"
      "movw $-80, %[row_step]\n"
      "2:\n\t"
      "cmpw %%si, %%dx\n\t"
      "jl 6f\n\t"
      // Along the row: DX the longer distance, SI the other.
      "movw %%dx, %[major]\n\t"
      "addw %%dx, %%dx\n\t"
      "movw %%dx, %[major2]\n\t"
      "addw %%si, %%si\n\t"
      "movw %%si, %[minor2]\n\t"
      "subw %%dx, %%si\n\t"
      "negw %%si\n\t"
      "movw %[major], %%dx\n\t"
      "incw %[pixels]\n\t"
      "addw %%dx, %[pixels]\n\t"
      "testw %%dx, %%dx\n\t"
      "jz 9f\n"
      "3:\n\t"
      "cmpw %[major], %%si\n\t"
      "jge 4f\n\t"
      "addw %[major2], %%si\n\t"
      "addw %[row_step], %%di\n"
      "4:\n\t"
      "subw %[minor2], %%si\n\t"
      "rorb %%cl, %%bl\n\t"
      "cmpb %%bh, %%bl\n\t"
      "jne 5f\n\t"
      "addw %[byte_step], %%di\n"
      "5:\n\t"
      "movb %%gs:(%%di), %%ah\n\t"
      "movb %%bl, %%gs:(%%di)\n\t"
      "decw %%dx\n\t"
      "jnz 3b\n\t"
      "jmp 9f\n"
      // Down the column: SI the longer distance, DX the other.
      "6:\n\t"
      "movw %%si, %[major]\n\t"
      "addw %%si, %%si\n\t"
      "movw %%si, %[major2]\n\t"
      "addw %%dx, %%dx\n\t"
      "movw %%dx, %[minor2]\n\t"
      "subw %%dx, %%si\n\t"
      "movw %[major], %%dx\n\t"
      "incw %[pixels]\n\t"
      "addw %%dx, %[pixels]\n"
      "7:\n\t"
      "addw %[row_step], %%di\n\t"
      "cmpw %[major], %%si\n\t"
      "jge 8f\n\t"
      "addw %[major2], %%si\n\t"
      "rorb %%cl, %%bl\n\t"
      "cmpb %%bh, %%bl\n\t"
      "jne 8f\n\t"
      "addw %[byte_step], %%di\n"
      "8:\n\t"
      "subw %[minor2], %%si\n\t"
      "movb %%gs:(%%di), %%ah\n\t"
      "movb %%bl, %%gs:(%%di)\n\t"
      "decw %%dx\n\t"
      "jnz 7b\n"
      "9:\n\t"
      "decw %[lines]\n\t"
      "jnz 10b"
      : [points] "+m"(points), [lines] "+m"(lines), [pixels] "+m"(pixels), [major] "=m"(major),
        [major2] "=m"(major2), [minor2] "=m"(minor2), [row_step] "=m"(row_step),
        [byte_step] "=m"(byte_step)
      :
      : "ax", "bx", "cx", "dx", "si", "di", "memory", "cc");
  return pixels;
}

namespace {

// The set bits of each byte.
struct BitCounts {
  uint8_t of[256];
};
constexpr BitCounts kBitCounts = [] {
  BitCounts counts{};
  for (int i = 0; i < 256; ++i) counts.of[i] = static_cast<uint8_t>(std::popcount(unsigned(i)));
  return counts;
}();

}  // namespace

uint32_t planar_write_glyph(int32_t x, int32_t y, const uint8_t* rows, uint8_t colour) {
  solid_writes(colour & 0x0F);
  // Each row's eight bits shifted across the two bytes the cell spans (AH
  // the left, AL the right, a byte without any left as it was), each byte
  // read for the latches, then written; DL counts the bits.
  uint32_t pixels = 0;
  asm volatile(
      "movw $0xA000, %%ax\n\t"
      "movw %%ax, %%gs\n\t"
      "imulw $80, %%di, %%di\n\t"
      "movw %%cx, %%ax\n\t"
      "shrw $3, %%ax\n\t"
      "addw %%ax, %%di\n\t"
      "andb $7, %%cl\n\t"
      "movb $8, %%ch\n"
      "1:\n\t"
      "lodsb\n\t"
      "testb %%al, %%al\n\t"
      "jz 2f\n\t"
      "movb %%al, %%ah\n\t"
      "xlat\n\t"
      "addb %%al, %%dl\n\t"
      "xorb %%al, %%al\n\t"
      "shrw %%cl, %%ax\n\t"
      "movb %%gs:(%%di), %%dh\n\t"
      "movb %%ah, %%gs:(%%di)\n\t"
      "movb %%gs:1(%%di), %%dh\n\t"
      "movb %%al, %%gs:1(%%di)\n"
      "2:\n\t"
      "addw $80, %%di\n\t"
      "decb %%ch\n\t"
      "jnz 1b"
      : "+c"(x), "+D"(y), "+S"(rows), "+d"(pixels)
      : "b"(kBitCounts.of)
      : "ax", "memory", "cc");
  return pixels & 0xFF;
}

void planar_read(uint8_t plane, uint16_t offset, uint8_t* out, uint16_t count) {
  controller(8, 0xFF);  // the bit mask as the BIOS leaves it
  forget_state();
  controller(5, 0x00);   // read mode 0
  controller(4, plane);  // read map select
  for (uint16_t i = 0; i < count; ++i)
    out[i] = far_read8(kVideoSegment, static_cast<uint16_t>(offset + i));
}

}  // namespace dos
