// The miscellaneous formats' frame: the eight items, the main and poll procedures that dispatch on
// the item, and the About box titled with the item asked about. A command an item has no entry
// for does nothing and reports nothing.
#include <string>

#include "formats/misc/misc_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t misc_item_count = 8;
tpluginitem misc_items[misc_item_count];
tpluginapi* misc_api_slots[misc_item_count + 1] = {};

constexpr uint32_t misc_icon_flags = ff_read | ff_write | ff_save_options | ff_indexed | ff_indexed_transparency |
                                     ff_rgb | ff_alpha;
static_assert((ff_write | ff_save_options | ff_rgb | ff_alpha | ff_grayscale | ff_cmyk | ff_lab | ff_16bit) == 0x4f80a);
static_assert(misc_icon_flags == 0x1e0b);
static_assert((ff_read | ff_no_thumbnails) == 0x20001);

const tformatitem misc_descriptions[misc_item_count] = {
    {"RAW Image", "*.raw", 0x4f80a, nullptr},
    {"HTML Image", "*.htm", ff_write | ff_save_options | ff_rgb, nullptr},
    {"Icon", "*.ico", misc_icon_flags, nullptr},
    {"Cursor", "*.cur", misc_icon_flags, nullptr},
    {"Animated cursor", "*.ani", misc_icon_flags, nullptr},
    {"Gavro32 Color mixer", "*.mix", ff_write | ff_save_options | ff_rgb, nullptr},
    {"IFF Interleaved Bitmap", "*.iff,ilbm", ff_read, nullptr},
    {"Icon library", "*.exe,dll,cpl,icl", ff_read | ff_no_thumbnails, nullptr},
};

void misc_icon_write_icon(tpluginapi* api) { misc_icon_write(api, 1); }
void misc_icon_write_cursor(tpluginapi* api) { misc_icon_write(api, 2); }

// What each item runs for the read, write and options commands; nil: nothing.
struct tmischandlers {
  void (*read)(tpluginapi*);
  void (*write)(tpluginapi*);
  void (*options)(tpluginapi*);
};
const tmischandlers misc_handlers[misc_item_count] = {
    {nullptr, misc_raw_write, misc_raw_options},
    {nullptr, misc_html_write, misc_html_options},
    {misc_icon_read, misc_icon_write_icon, misc_icon_options},
    {misc_icon_read, misc_icon_write_cursor, misc_cursor_options},
    {misc_ani_refuse, misc_ani_refuse, misc_cursor_options},
    {nullptr, misc_mixer_write, nullptr},
    {misc_iff_read, nullptr, nullptr},
    {misc_library_read, nullptr, nullptr},
};

void misc_plugin_main(int32_t code, int32_t item) {
  tpluginapi* api = format_slot(misc_api_slots, misc_item_count, item);
  if (!api || !sdkinit(api)) return;
  const tmischandlers& h = misc_handlers[item - 1];
  void (*run)(tpluginapi*) = nullptr;
  switch (code) {
    case pcmd_read: run = h.read; break;
    case pcmd_write: run = h.write; break;
    case pcmd_options: run = h.options; break;
    case pcmd_about:
      format_about(api, misc_items[item - 1], "", "Miscellaneous formats", std::string("Built ") + __DATE__,
                   "All Rights Reserved");
      return;
    default: return;
  }
  if (run) run(api);
}

void misc_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(misc_api_slots, misc_item_count, item), misc_plugin_main, done, item);
}

}  // namespace

void misc_register(int32_t* count, tpluginitem** items) {
  format_register_items(misc_items, misc_api_slots, misc_descriptions, misc_item_count, misc_plugin_main,
                        misc_plugin_poll, count, items);
}
