// SDL2, loaded when the first window opens: a snapshot or a terminal run
// never maps SDL nor the desktop and audio libraries it pulls in.
#pragma once

#include <SDL.h>

namespace platform {

// Every SDL function the window uses, by its name without the SDL_ prefix.
// clang-format off
#define KIV_SDL_FUNCTIONS(X) \
  X(InitSubSystem) X(Quit) X(SetHint) X(GetError) X(SetError) X(GetCurrentVideoDriver) \
  X(GetDisplayUsableBounds) X(GetDesktopDisplayMode) X(CreateWindow) X(DestroyWindow) \
  X(SetWindowMinimumSize) X(SetWindowTitle) X(GetWindowSize) X(GetWindowSurface) \
  X(UpdateWindowSurface) X(UpdateWindowSurfaceRects) X(CreateRGBSurfaceWithFormat) \
  X(FreeSurface) X(UpperBlit) X(FillRect) X(MapRGB) X(LockSurface) X(UnlockSurface) \
  X(ShowCursor) X(StartTextInput) X(PumpEvents) X(PeepEvents) X(WaitEventTimeout) \
  X(GetMouseFocus) X(WarpMouseInWindow)
// clang-format on

struct SdlLibrary {
#define KIV_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  KIV_SDL_FUNCTIONS(KIV_SDL_POINTER)
#undef KIV_SDL_POINTER
};

// The library's functions, loaded on the first call; nullptr when SDL2 is
// not installed, with the loader's reason in `why` (which may be nullptr).
const SdlLibrary* sdl_library(const char** why = nullptr);

// Any other function of the loaded library by its full name; nullptr when
// the library or the function is missing.
void* sdl_symbol(const char* name);

}  // namespace platform
