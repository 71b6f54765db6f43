// Registration of the built-in plug-ins and the web output types (see plugin_registry.h).
#include "plugins/host/plugin_registry.h"

#include <string>
#include <utility>

#include "app/run/main_loop_hooks.h"
#include "app/ui/splash.h"
#include "gui/dialogs/file_list.h"
#include "gui/interaction/popup_menu.h"
#include "os/translation.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/host/option_arrays.h"

// Collects the built-in plug-ins' item descriptors into 1-based tables and derives the web output
// types from the formats. add_static hands each descriptor to the filing routine of its kind,
// which raises that table's count and fills the new slot. register_plugins resets the counts,
// files everything and only then sorts, so ids number the formats in filing order.
// build_web_formats must run afterwards, because web entries store format positions that a later
// sort would change.
tbuiltinplugins builtin_plugins{};

// Holds member pointers rather than procedures, so a procedure stored in builtin_plugins before
// register_plugins runs is picked up.
tplugin_registerproc tbuiltinplugins::*const builtin_plugin_order[builtin_plugin_count] = {
    &tbuiltinplugins::jpeg,   &tbuiltinplugins::png,      &tbuiltinplugins::gif,    &tbuiltinplugins::bmp,
    &tbuiltinplugins::miscie, &tbuiltinplugins::pat,      &tbuiltinplugins::pcd,    &tbuiltinplugins::pcx,
    &tbuiltinplugins::psd,    &tbuiltinplugins::gtx,      &tbuiltinplugins::gv,     &tbuiltinplugins::ras,
    &tbuiltinplugins::scx,    &tbuiltinplugins::sgi,      &tbuiltinplugins::tga,    &tbuiltinplugins::tiff,
    &tbuiltinplugins::wbmp,   &tbuiltinplugins::xx,       &tbuiltinplugins::anibrush, &tbuiltinplugins::hdr,
    &tbuiltinplugins::anim,   &tbuiltinplugins::blur,     &tbuiltinplugins::art,    &tbuiltinplugins::deform,
    &tbuiltinplugins::lght,   &tbuiltinplugins::other,    &tbuiltinplugins::render, &tbuiltinplugins::special,
    &tbuiltinplugins::texture, &tbuiltinplugins::video,   &tbuiltinplugins::weather};

namespace {

// The first brush-effect entry of this registration run, and whether its separator exists yet.
int32_t first_new_brush = 1;
bool brush_separator_made = false;

// Entry n of a table, made on first use and cleared on later ones (entries are never freed).
template <class T>
T& fresh_entry(T** table, int32_t n) {
  // Slots stay allocated when register_plugins sets the counts back to 0, so a second run reuses
  // them and pointers to entries remain valid.
  if (!table[n]) table[n] = new T{};
  else *table[n] = T{};
  return *table[n];
}

void file_effect(const tpluginitem& d, tplugin_registerproc registration) {
  if (plugin_effect_count >= max_plugin_effects) return;
  tplugineffect& e = fresh_entry(plugin_effects, ++plugin_effect_count);
  e.name = d.name;
  e.category = d.extensions;
  e.id = "@e" + std::to_string(plugin_effect_count);
  e.flags = d.flags;
  e.subfunction = d.item;
  e.library = 0;
  e.registration = registration;
  e.running = 0;
}

void file_format(const tpluginitem& d, tplugin_registerproc registration) {
  if (plugin_format_count >= max_plugin_formats) return;
  tpluginformat& f = fresh_entry(plugin_formats, ++plugin_format_count);
  f.name = d.name;
  f.short_name = d.short_name;
  f.extensions = d.extensions;
  // The number is the slot at filing time. If PNG is filed as @f1 and BMP as @f2, sorting puts BMP
  // in slot 1 still carrying @f2.
  f.id = "@f" + std::to_string(plugin_format_count);
  f.flags = d.flags;
  f.item = d.item;
  f.import_only = d.kind == pk_import ? -1 : 0;
  f.library = 0;
  f.registration = registration;
  // Import-only items stay out of the supported extensions. The empty test must come before
  // substr(1), which throws on an empty view.
  if (d.kind == pk_format && (d.flags & ff_read) && !d.extensions.empty())
    add_supported_extensions(d.extensions.view().substr(1));
}

tbrushfxrecord& new_brush_entry() {
  ++brushfx_count;
  brushfx_libraries[brushfx_count] = 0;
  return fresh_entry(brushfx_table, brushfx_count);
}

void file_brush(const tpluginitem& d) {
  if (brushfx_count >= max_brushfx) return;
  if (!brush_separator_made) {
    new_brush_entry().name = "&";
    brush_separator_made = true;
    // The separator may have taken the last slot: after 158 entries it becomes number 159 and the
    // item itself is dropped.
    if (brushfx_count >= max_brushfx) return;
  }
  tbrushfxrecord& b = new_brush_entry();
  b.name = d.name;
  b.flags = d.flags;
  b.item = d.item;
}

void file_blend_mode(const tpluginitem& d) {
  if (blend_plugin_count >= max_blend_plugins) return;
  tblendplugin& b = fresh_entry(blend_plugins, ++blend_plugin_count);
  b.name = d.name;
  b.flags = d.flags;
  b.item = d.item;
  b.library = 0;
  b.main = d.main;
}

// Bubble sort by name over entries first..last, moving the entries' contents (ids stay with them).
template <class T>
void sort_by_name(T** table, int32_t first, int32_t last) {
  const int32_t count = last - first + 1;
  bool swapped = true;
  for (int32_t pass = 0; swapped && pass < count; ++pass) {
    swapped = false;
    for (int32_t i = first; i < last; ++i) {
      // Strictly greater, so equal names keep their order and cannot be swapped back and forth.
      if (table[i]->name.view() > table[i + 1]->name.view()) {
        std::swap(*table[i], *table[i + 1]);
        swapped = true;
      }
    }
  }
}

// The external blend modes after a separator "External" at the end of the blend-mode list.
void list_external_blend_modes() {
  if (blend_plugin_count == 0 || !blendmode_list_ptr) return;
  // add_menu_item is given no list, so current_menu points at the blend-mode list for these calls
  // and is then restored for the menu being built.
  tmenurecord* const building = current_menu;
  current_menu = blendmode_list_ptr;
  add_menu_item(tr("External"), mi_separator);
  for (int32_t i = 1; i <= blend_plugin_count; ++i) add_menu_item(blend_plugins[i]->name, 0);
  current_menu = building;
}

}  // namespace

void add_supported_extensions(std::string_view extensions) {
  std::string list;
  for (size_t i = 0; i < extensions.size(); ++i) {
    if (extensions[i] == ',' && i + 1 < extensions.size()) list += ";.";
    else list += extensions[i];
  }
  image_extension_list += list;
  image_extension_list += ';';
}

void add_static(tplugin_registerproc registration) {
  if (!registration) return;
  int32_t count = 0;
  tpluginitem* items = nullptr;
  registration(&count, &items);
  if (!items) return;
  for (int32_t n = 0; n < count; ++n) {
    const tpluginitem& d = items[n];
    switch (d.kind) {
      case pk_effect: file_effect(d, registration); break;
      case pk_format:
      case pk_import: file_format(d, registration); break;
      case pk_brush: file_brush(d); break;
      case pk_blendmode: file_blend_mode(d); break;
      default: break;
    }
  }
}

void register_plugins() {
  plugin_effect_count = 0;
  plugin_format_count = 0;
  blend_plugin_count = 0;
  external_plugins.clear();
  image_extension_list.clear();
  // brushfx_count is not reset like the other counts, since the built-in kinds already occupy the
  // first entries; sorting from here leaves them in place.
  first_new_brush = brushfx_count + 1;
  brush_separator_made = false;

  splash_progress(tr("Plugins..."));
  for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);

  sort_by_name(plugin_formats, 1, plugin_format_count);
  // The separator lies inside this range, but "&" compares below digits and letters and so stays
  // ahead of names beginning with those. The handles beside the table do not move, which is
  // harmless while those of the new entries are all 0.
  sort_by_name(brushfx_table, first_new_brush, brushfx_count);
  list_external_blend_modes();
}

void add_web_format(std::string_view name, int32_t format, int32_t bits, int32_t transparency, int32_t quality) {
  // Zeroed, so an entry that receives no options items keeps a nil pointer and a count of 0.
  twebformatrecord entry{};
  entry.name = name;
  entry.format = format;
  entry.bits = bits;
  entry.transparency = transparency;
  entry.quality = quality;
  web_formats.push_back(entry);
  web_format_count = static_cast<int32_t>(web_formats.size());
}

void free_web_formats() {
  // Each entry owns its options copy, which clearing the vector would not release.
  for (twebformatrecord& entry : web_formats) free_option_copy(entry.options);
  web_formats.clear();
  web_format_count = 0;
}

void build_web_formats() {
  free_web_formats();
  for (int32_t i = 1; i <= plugin_format_count; ++i) {
    const tpluginformat& f = *plugin_formats[i];
    if (!(f.flags & ff_web) || f.short_name.empty()) continue;
    const int32_t quality = (f.flags & ff_quality) ? -1 : 0;
    const int32_t indexed_transparency = (f.flags & ff_indexed_transparency) ? -1 : 0;
    const int32_t alpha = (f.flags & ff_alpha) ? -1 : 0;
    const std::string short_name = f.short_name.str();
    // Counts the entries appended for this format. With both ff_indexed and ff_rgb, "PNG" yields
    // "PNG 8-bit" and "PNG 24-bit", hence 2.
    int32_t added = 1;
    if ((f.flags & ff_indexed) && (f.flags & ff_rgb)) {
      add_web_format(short_name + " 8-bit", i, 8, indexed_transparency, quality);
      add_web_format(short_name + " 24-bit", i, 24, alpha, quality);
      added = 2;
    } else if (f.flags & ff_indexed) {
      add_web_format(short_name, i, (f.flags & ff_1bit) ? 1 : 8, indexed_transparency, quality);
    } else {
      add_web_format(short_name, i, 24, alpha, quality);
    }
    if (!(f.flags & ff_web_options)) continue;
    reset_plugin_api();
    // runplugin takes the operation and item number from these globals, so both must be set before
    // the call. Its argument carries the format's id, not i, because the two can differ after
    // sorting.
    plugin_api.operation = pcmd_web_options;
    plugin_subfunction = f.item;
    runplugin(plugin_api.plugins_folder.str() + "/" + f.id.str());
    // A failed or empty answer leaves the format's entries in the list without options.
    if (plugin_api.option_count < 1 || !plugin_api.options || plugin_load(plugin_api.ok) == 0) continue;
    const int32_t kept = plugin_api.option_count < option_copy_slots ? plugin_api.option_count : option_copy_slots;
    // Walks back from the list's end: with added 2, k = 0 is the 24-bit entry and k = 1 the 8-bit
    // one. Each gets its own copy, as free_web_formats frees per entry. copy_option_items goes
    // first because it makes the array that copy_option_lists works on.
    for (int32_t k = 0; k < added; ++k) {
      twebformatrecord& entry = web_formats[web_formats.size() - 1 - k];
      copy_option_items(plugin_api.options, plugin_api.option_count, entry.options);
      copy_option_lists(plugin_api.options, plugin_api.option_count, entry.options);
      entry.option_count = kept;
    }
  }
}
