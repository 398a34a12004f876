#include "platform/dos/vga_planes.h"

#include "platform/dos/real_mode.h"

namespace dos {
namespace {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kSequencer = 0x3C4;
constexpr uint16_t kGraphicsController = 0x3CE;

// The set/reset colour and bit mask last written, so that runs of one
// colour write them once; 0xFF: not known.
uint8_t current_colour = 0xFF;
uint8_t current_mask = 0;
bool mask_known = false;

// One register of the graphics controller: index in the low byte, value in
// the high byte of one word write.
void controller(uint8_t index, uint8_t value) {
  out16(kGraphicsController, static_cast<uint16_t>(value << 8 | index));
}

void set_colour(uint8_t colour) {
  if (colour == current_colour) return;
  controller(0, colour);
  current_colour = colour;
}

void set_mask(uint8_t mask) {
  if (mask_known && mask == current_mask) return;
  controller(8, mask);
  current_mask = mask;
  mask_known = true;
}

// Write the bytes from `offset` for `count` bytes under the masks: the
// first and last bytes under their own, the ones between under none, each
// also under `pattern`. Each byte is read first so that the latches hold
// the pixels the bit mask keeps.
void write_bytes(uint16_t offset, uint16_t count, uint8_t first, uint8_t last, uint8_t pattern) {
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t mask = pattern;
    if (i == 0) mask &= first;
    if (i + 1 == count) mask &= last;
    if (mask == 0) continue;
    set_mask(mask);
    uint32_t address = static_cast<uint16_t>(offset + i);
    asm volatile(
        "movw %0, %%gs\n\t"
        "movb %%gs:(%%edi), %%al\n\t"
        "movb %%al, %%gs:(%%edi)"
        :
        : "r"(kVideoSegment), "D"(address)
        : "eax", "memory");
  }
}

}  // namespace

const gfx::RowWriter kPlanarWriter{planar_write_run};

// Write mode 0 from the set/reset colour on all four planes, replacing the
// latched pixels under the bit mask. Set in full at every drawing call: the
// mouse driver changes these registers whenever it draws its pointer.
void planar_prepare() {
  out16(kSequencer, 0x0F02);  // map mask: all planes
  controller(1, 0x0F);        // enable set/reset on every plane
  controller(3, 0x00);        // replace, no rotation
  controller(5, 0x00);        // write mode 0, read mode 0
  current_colour = 0xFF;
  mask_known = false;
}

void planar_write_run(int32_t y, int32_t x0, int32_t x1, uint8_t colour, uint8_t pattern,
                      bool opaque) {
  const uint16_t offset = static_cast<uint16_t>(y * kVgaBytesPerRow + (x0 >> 3));
  const uint16_t count = static_cast<uint16_t>((x1 >> 3) - (x0 >> 3) + 1);
  const uint8_t first = static_cast<uint8_t>(0xFF >> (x0 & 7));
  const uint8_t last = static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
  set_colour(colour & 0x0F);
  write_bytes(offset, count, first, last, pattern);
  if (opaque && pattern != 0xFF) {
    set_colour(0);
    write_bytes(offset, count, first, last, static_cast<uint8_t>(~pattern));
  }
}

void planar_read(uint8_t plane, uint16_t offset, uint8_t* out, uint16_t count) {
  controller(8, 0xFF);  // the bit mask as the BIOS leaves it
  mask_known = false;
  controller(5, 0x00);   // read mode 0
  controller(4, plane);  // read map select
  for (uint16_t i = 0; i < count; ++i)
    out[i] = far_read8(kVideoSegment, static_cast<uint16_t>(offset + i));
}

}  // namespace dos
