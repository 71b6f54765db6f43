// The table frame every file-format plug-in registers through: a plug-in is one constant row
// (its items, the commands each item answers, its About box) and the frame gives it the main,
// poll and register procedures. The host calls main and poll without a context, so each row gets
// its own instance of them, and its own items and host-record slots, by being a template argument.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

constexpr int32_t format_command_limit = 8;

// One item of a format plug-in: what the host lists and the commands it answers; the command list
// ends at the first empty run, and a command it lacks does nothing.
struct tformatrow {
  tformatitem description;
  tformatcommand commands[format_command_limit];
};

// The About box's usual library line: the build date.
inline std::string format_built() { return std::string("Built ") + __DATE__; }

// One format plug-in: its items and the About box every item shows, titled with the item's name.
struct tformatplugin {
  const tformatrow* rows;
  int32_t count;
  const char* about;
  const char* version = "";                 // after the item's name in the About box's title
  std::string (*library)() = format_built;  // the About box's library line
  const char* rights = "All Rights Reserved";
};

// A command of a routine that takes the file's path (see format_path).
template <void (*Run)(tpluginapi*, const std::string&)>
void format_with_path(tpluginapi* api) {
  Run(api, format_path(api));
}

// A command of a routine that serves both the file and the host's memory stream.
template <auto Run, bool Stream>
void format_on_stream(tpluginapi* api) {
  Run(api, Stream);
}

// The items a row hands to the host and the host-record slot of each (slot 0 is unused).
template <const auto& Table, int32_t K>
tpluginitem format_table_items[Table[K].count];
template <const auto& Table, int32_t K>
tpluginapi* format_table_slots[Table[K].count + 1] = {};

template <const auto& Table, int32_t K>
void format_table_main(int32_t code, int32_t item) {
  constexpr const tformatplugin& p = Table[K];
  tpluginapi* api = format_slot(format_table_slots<Table, K>, p.count, item);
  if (!sdkinit(api)) return;
  if (code == pcmd_about) {
    format_about(api, format_table_items<Table, K>[item - 1], p.version, p.about, p.library(), p.rights);
    return;
  }
  for (const tformatcommand& c : p.rows[item - 1].commands)
    if (c.run && c.code == code) {
      c.run(api);
      return;
    }
}

template <const auto& Table, int32_t K>
void format_table_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(format_table_slots<Table, K>, Table[K].count, item), format_table_main<Table, K>, done, item);
}

// Fills plug-in K's items (item k gets sub-function k) and hands them to the host.
template <const auto& Table, int32_t K = 0>
void format_table_register(int32_t* count, tpluginitem** items) {
  constexpr const tformatplugin& p = Table[K];
  for (int32_t k = 1; k <= p.count; ++k)
    format_fill_item(format_table_items<Table, K>[k - 1], p.rows[k - 1].description, k, format_table_main<Table, K>,
                     format_table_poll<Table, K>, &format_table_slots<Table, K>[k]);
  if (count) *count = p.count;
  if (items) *items = format_table_items<Table, K>;
}
