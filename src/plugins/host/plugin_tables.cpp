// The registry's tables and their look-ups (see plugin_tables.h).
#include "plugins/host/plugin_tables.h"

// Stores the registry's tables, finds entries by id and releases their library handles. The
// pointer tables are searched from slot 1, which leaves 0 free to mean not found; web_formats
// counts from 0. free_plugin_libraries relies on the counts, so it must run before they are reset.
tpluginformat* plugin_formats[max_plugin_formats + 1] = {};
int32_t plugin_format_count = 0;
tplugineffect* plugin_effects[max_plugin_effects + 1] = {};
int32_t plugin_effect_count = 0;
tbrushfxrecord* brushfx_table[max_brushfx + 1] = {};
int32_t brushfx_count = 0;
tlibhandle brushfx_libraries[max_brushfx + 1] = {};
tblendplugin* blend_plugins[max_blend_plugins + 1] = {};
int32_t blend_plugin_count = 0;
std::vector<string255> external_plugins;
std::vector<twebformatrecord> web_formats;
int32_t web_format_count = 0;

namespace {

// Compares whole ids, so "f1" does not match "@f12". The size test keeps an empty id from
// matching.
template <class T>
int32_t find_by_id(T* const* table, int32_t count, std::string_view id) {
  const std::string_view wanted = id.substr(0, 9);
  for (int32_t i = 1; i <= count; ++i) {
    if (!table[i]) continue;
    const std::string_view own = table[i]->id.view();
    if (own.size() > 1 && own.substr(1, 9) == wanted) return i;
  }
  return 0;
}

}  // namespace

int32_t find_format_by_id(std::string_view id) { return find_by_id(plugin_formats, plugin_format_count, id); }

int32_t find_effect_by_id(std::string_view id) { return find_by_id(plugin_effects, plugin_effect_count, id); }

void free_plugin_libraries() {
  for (int32_t i = 1; i <= plugin_format_count; ++i)
    if (plugin_formats[i]) free_library(plugin_formats[i]->library);
  for (int32_t i = 1; i <= plugin_effect_count; ++i)
    if (plugin_effects[i]) free_library(plugin_effects[i]->library);
  // Covers the whole array rather than stopping at brushfx_count, so slots still holding 0 are
  // passed on too.
  for (int32_t i = 1; i <= max_brushfx; ++i) free_library(brushfx_libraries[i]);
  for (int32_t i = 1; i <= blend_plugin_count; ++i)
    if (blend_plugins[i]) free_library(blend_plugins[i]->library);
}
