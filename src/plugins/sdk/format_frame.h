// The frame every file-format plug-in shares: its one item filled from a short description, a
// command table that main runs through, poll running the record's operation, and the About box.
// Each plug-in keeps its own item, cell and two-line main and poll, because the host calls them
// without a context.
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

// Fills the plug-in's single item and hands it to the host.
inline void format_register(tpluginitem& item, const tformatitem& description, void (*main)(int32_t, int32_t),
                            void (*poll)(int32_t*, int32_t), tpluginapi** cell, int32_t* count, tpluginitem** items) {
  item = tpluginitem{};
  item.kind = pk_format;
  item.name = description.name;
  item.extensions = description.extensions;
  item.flags = description.flags;
  item.item = 1;
  item.main = main;
  item.poll = poll;
  item.cell = cell;
  if (description.short_name) item.short_name = description.short_name;
  if (count) *count = 1;
  if (items) *items = &item;
}

// The About box titled with the item's name, an optional version and its extensions.
inline void format_about(tpluginapi* api, const tpluginitem& item, const char* version, const char* description,
                         const std::string& library, const char* rights) {
  if (!api->about) return;
  const std::string title = item.name.str() + version + " (" + item.extensions.str() + ")";
  api->about(title.c_str(), "Gavro Atelier", description, library.c_str(), rights);
}
