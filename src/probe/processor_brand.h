// The processor's own name on a present-day system, made short enough for
// the processor line.
#pragma once

#include <cstdint>

namespace kiv {

// Shorten a brand text as CPUID gives it to the name the processor line
// shows: without the (R) and (TM) marks, the clock ("@ 3.00GHz") and what
// follows "with", the words CPU and Processor, core counts ("96-Core"), a
// generation ("11th Gen") and "Intel" before a family that names it (Core,
// Xeon, Pentium, Celeron, Atom). A name of up to 10 characters is written
// in the double-size 8x8 font like the table's names, one of up to 20 in
// the single size, a longer one in the small type, ending after its last
// whole word within 32 characters (the processor line drops more words at
// its end should the name still not fit). Returns the font size (2 or 1)
// or kBrandInSmallType, or 0 when nothing is left of the text.
// `out` holds kBrandSize characters.
int16_t shorten_processor_brand(const char* brand, char* out);

// Ask for the processor's brand and keep its short form in sysinfo
// (cpu_brand and cpu_brand_size); nothing on a processor without one.
void choose_processor_brand();

}  // namespace kiv
