#ifdef KIV_HAVE_CHAFA

#include "platform/display/chafa_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

// The run-time name of libchafa on every Linux distribution.
constexpr const char* kChafaSoname = "libchafa.so.0";

struct Loaded {
  ChafaLibrary functions;
  const char* error = nullptr;
  bool ok = false;
};

Loaded load() {
  Loaded loaded;
  // Kept open for the rest of the run: glib keeps its state (and chafa its
  // worker threads' setup) until the process ends.
  void* handle = dlopen(kChafaSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    loaded.error = dlerror();
    return loaded;
  }
  bool all = true;
#define KIV_CHAFA_RESOLVE(name)                                                   \
  loaded.functions.name =                                                         \
      reinterpret_cast<decltype(&::chafa_##name)>(dlsym(handle, "chafa_" #name)); \
  all = all && loaded.functions.name != nullptr;
  KIV_CHAFA_FUNCTIONS(KIV_CHAFA_RESOLVE)
#undef KIV_CHAFA_RESOLVE
  // dlsym through a handle also searches the libraries it depends on.
  loaded.functions.string_free =
      reinterpret_cast<gchar* (*)(GString*, gboolean)>(dlsym(handle, "g_string_free"));
  loaded.functions.base64_encode =
      reinterpret_cast<gchar* (*)(const guchar*, gsize)>(dlsym(handle, "g_base64_encode"));
  loaded.functions.free = reinterpret_cast<void (*)(gpointer)>(dlsym(handle, "g_free"));
  all = all && loaded.functions.string_free != nullptr &&
        loaded.functions.base64_encode != nullptr && loaded.functions.free != nullptr;
  if (!all) {
    loaded.error = "libchafa lacks a function the terminal display needs";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const ChafaLibrary* chafa_library(const char** why) {
  static const Loaded loaded = load();
  if (why) *why = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace platform

#endif  // KIV_HAVE_CHAFA
