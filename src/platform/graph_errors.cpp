// The texts of the graphics library's result codes, the same on every
// platform (freestanding: the DOS build links it too).
#include "platform/graphics.h"

const char* grapherrormsg(int16_t code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialized";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Driver file not found";
    case grInvalidDriver:
      return "Invalid graphics driver";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grError:
      return "Graphics error";
    case grInvalidFont:
      return "Invalid font";
    case grInvalidFontNum:
      return "Invalid font number";
    default:
      return "Unknown graphics error";
  }
}
