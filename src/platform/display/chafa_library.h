// libchafa, loaded when the terminal display first draws: a snapshot or a
// window run never maps chafa nor the glib and pcre2 it pulls in.
#pragma once

#include <chafa.h>

namespace platform {

// Every chafa function the terminal display uses, by its name without the
// chafa_ prefix.
// clang-format off
#define KIV_CHAFA_FUNCTIONS(X) \
  X(set_n_threads) X(term_db_get_default) X(term_db_detect) X(term_info_have_seq) \
  X(term_info_unref) X(symbol_map_new) X(symbol_map_add_by_tags) X(symbol_map_unref) \
  X(calc_canvas_geometry) X(canvas_config_new) X(canvas_config_copy) X(canvas_config_unref) \
  X(canvas_config_set_geometry) X(canvas_config_set_canvas_mode) \
  X(canvas_config_set_pixel_mode) X(canvas_config_set_symbol_map) \
  X(canvas_config_set_cell_geometry) X(canvas_config_set_preprocessing_enabled) \
  X(canvas_new) X(canvas_unref) X(canvas_draw_all_pixels) X(canvas_print) \
  X(canvas_get_raw_colors_at) X(canvas_get_char_at)
// clang-format on

struct ChafaLibrary {
#define KIV_CHAFA_POINTER(name) decltype(&::chafa_##name) name = nullptr;
  KIV_CHAFA_FUNCTIONS(KIV_CHAFA_POINTER)
#undef KIV_CHAFA_POINTER
  // glib's, for the text chafa prints into (found through chafa's own
  // dependencies, so glib is mapped with it).
  gchar* (*string_free)(GString* string, gboolean free_segment) = nullptr;
  // glib's too, for the images sent in base64 (kitty's graphics protocol).
  gchar* (*base64_encode)(const guchar* data, gsize length) = nullptr;
  void (*free)(gpointer memory) = nullptr;
};

// The library's functions, loaded on the first call; nullptr when libchafa
// is not installed, with the loader's reason in `why` (which may be nullptr).
const ChafaLibrary* chafa_library(const char** why = nullptr);

}  // namespace platform
