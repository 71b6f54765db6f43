// The frame every file-format plug-in shares: its items filled from short descriptions with a
// host-record slot each (api_slots), a command table that main runs through, poll running the
// record's operation, the file's path, row progress and the About box. Each plug-in keeps its own
// items, slots and two-line main and poll, because the host calls them without a context.
#pragma once
#include <initializer_list>
#include <string>

#include "plugins/sdk/plugin_sdk.h"

// One command a format plug-in answers, with what it runs for it.
struct tformatcommand {
  int32_t code;
  void (*run)(tpluginapi* api);
};

struct tformatitem {
  const char* name;
  const char* extensions;
  uint32_t flags;
  const char* short_name;  // nil: none
};

// Runs the command's entry of the table; commands it lacks (prepare and start among them) do
// nothing, as the record already holds what the run needs.
inline void format_main(tpluginapi* api, int32_t code, std::initializer_list<tformatcommand> commands) {
  if (!sdkinit(api)) return;
  for (const tformatcommand& c : commands)
    if (c.code == code) {
      c.run(api);
      return;
    }
}

// The poll procedure's work: the record's operation through main, and done at once.
inline void format_poll(tpluginapi* cell, void (*main)(int32_t, int32_t), int32_t* done, int32_t item) {
  if (cell) main(cell->operation, item);
  if (done) *done = -1;
}

// Fills item k (1-based) of a plug-in from its description: sub-function k, the plug-in's main and
// poll procedures, and cell as its host-record slot.
inline void format_fill_item(tpluginitem& item, const tformatitem& description, int32_t k,
                             void (*plugin_main)(int32_t, int32_t), void (*plugin_poll)(int32_t*, int32_t),
                             tpluginapi** cell) {
  item = tpluginitem{};
  item.kind = pk_format;
  item.name = description.name;
  item.extensions = description.extensions;
  item.flags = description.flags;
  item.item = k;
  item.main = plugin_main;
  item.poll = plugin_poll;
  item.cell = cell;
  if (description.short_name) item.short_name = description.short_name;
}

// Fills a plug-in's item table from its descriptions: item k (1-based) gets sub-function k, the
// plug-in's main and poll procedures, and api_slots[k] as its host-record slot, through which every
// routine of the plug-in reaches the record of the item it was called for (api_slots[0] is unused).
inline void format_register_items(tpluginitem* items, tpluginapi** api_slots, const tformatitem* descriptions,
                                  int32_t n, void (*plugin_main)(int32_t, int32_t),
                                  void (*plugin_poll)(int32_t*, int32_t), int32_t* count, tpluginitem** out) {
  for (int32_t k = 1; k <= n; ++k)
    format_fill_item(items[k - 1], descriptions[k - 1], k, plugin_main, plugin_poll, &api_slots[k]);
  if (count) *count = n;
  if (out) *out = items;
}

// Fills the plug-in's single item and hands it to the host.
inline void format_register(tpluginitem& item, const tformatitem& description, void (*main)(int32_t, int32_t),
                            void (*poll)(int32_t*, int32_t), tpluginapi** cell, int32_t* count, tpluginitem** items) {
  format_fill_item(item, description, 1, main, poll, cell);
  if (count) *count = 1;
  if (items) *items = &item;
}

// The file a command works on: the record's folder, "/" and the file name.
inline std::string format_path(const tpluginapi* api) { return api->folder.str() + "/" + api->file_name.str(); }

// Progress before row y of a picture of rows rows: (y, rows - 1), but never a total of 0, so a
// picture of one row reports 0 of 1 rather than a division by nothing.
inline void format_row_progress(const tpluginapi* api, int32_t y, int32_t rows) {
  sdk_progress(api, y, rows > 1 ? rows - 1 : 1);
}

// The host's item slot for sub-function k of a table of n items; nil for another number.
inline tpluginapi* format_slot(tpluginapi* const* api_slots, int32_t n, int32_t k) {
  return k >= 1 && k <= n ? api_slots[k] : nullptr;
}

// The About box titled with the item's name, an optional version and its extensions.
inline void format_about(tpluginapi* api, const tpluginitem& item, const char* version, const char* description,
                         const std::string& library, const char* rights) {
  if (!api->about) return;
  const std::string title = item.name.str() + version + " (" + item.extensions.str() + ")";
  api->about(title.c_str(), "Gavro Atelier", description, library.c_str(), rights);
}
