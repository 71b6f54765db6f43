// The plug-in host's set-up (see plugin_setup.h).
#include "plugins/host/plugin_setup.h"

#include "app/config/config_hooks.h"
#include "app/dialogs/palette_tray.h"
#include "app/run/shutdown.h"
#include "image/documents/document_hooks.h"
#include "image/records/images.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_tables.h"
#include "render/kernels/blend_plugins.h"

namespace {

// External blend modes are plug-in items called with a call code and an item number; nothing
// hands them the rows the compositor blends, so no code above 32 has a row procedure and such
// layers composite as Normal.
tplugin_blendproc no_blend_row(int32_t, int32_t& user) {
  user = 0;
  return nullptr;
}

int32_t open_effect_window() { return effect_window; }

void status_bar_palette(const uint8_t*& palette, int32_t& count) {
  palette = palette_colors;
  count = palette_count;
}

}  // namespace

void plugin_host_setup() {
  plugin_api.images = &image_table[1];
  plugin_subfunction = 1;
  plugin_blendmode_hook = no_blend_row;
  unload_plugin_libraries_hook = free_plugin_libraries;
  effect_window_hook = open_effect_window;
  color_palette_hook = status_bar_palette;
  free_web_formats_hook = free_web_formats;
}
