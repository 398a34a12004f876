#include "platform/display/sdl_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

// The run-time name of SDL2 on every Linux distribution.
constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

struct Loaded {
  SdlLibrary functions;
  const char* error = nullptr;
  bool ok = false;
};

Loaded load() {
  Loaded loaded;
  // Kept open for the rest of the run: SDL and the X libraries register
  // handlers that must outlive the window.
  void* handle = dlopen(kSdlSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    loaded.error = dlerror();
    return loaded;
  }
  bool all = true;
#define KIV_SDL_RESOLVE(name)                                                                     \
  loaded.functions.name = reinterpret_cast<decltype(&::SDL_##name)>(dlsym(handle, "SDL_" #name)); \
  all = all && loaded.functions.name != nullptr;
  KIV_SDL_FUNCTIONS(KIV_SDL_RESOLVE)
#undef KIV_SDL_RESOLVE
  if (!all) {
    loaded.error = "libSDL2 lacks a function the window needs";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const SdlLibrary* sdl_library(const char** why) {
  static const Loaded loaded = load();
  if (why) *why = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

void* sdl_symbol(const char* name) {
  static void* handle = dlopen(kSdlSoname, RTLD_NOW | RTLD_NOLOAD);
  return handle ? dlsym(handle, name) : nullptr;
}

}  // namespace platform
