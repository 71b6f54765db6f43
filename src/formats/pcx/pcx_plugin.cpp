// The PCX plug-in's frame: its item, main and poll procedures and About box.
#include <string>

#include "formats/pcx/pcx_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t pcx_item_count = 1;
tpluginitem pcx_items[pcx_item_count];
tpluginapi* pcx_api_slots[pcx_item_count + 1] = {};

constexpr uint32_t pcx_flags = ff_read | ff_write | ff_indexed | ff_rgb;
static_assert(pcx_flags == 0xa03);

void pcx_about(tpluginapi* api) {
  format_about(api, pcx_items[0], "", "PCX reader and writer", std::string("Built ") + __DATE__,
               "All Rights Reserved");
}

void pcx_plugin_main(int32_t code, int32_t item) {
  format_main(format_slot(pcx_api_slots, pcx_item_count, item), code,
              {{pcmd_read, pcx_read}, {pcmd_write, pcx_write}, {pcmd_about, pcx_about}});
}

void pcx_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(pcx_api_slots, pcx_item_count, item), pcx_plugin_main, done, item);
}

}  // namespace

void pcx_register(int32_t* count, tpluginitem** items) {
  static const tformatitem descriptions[pcx_item_count] = {{"ZSoft Paintbrush", "*.pcx", pcx_flags, nullptr}};
  format_register_items(pcx_items, pcx_api_slots, descriptions, pcx_item_count, pcx_plugin_main, pcx_plugin_poll,
                        count, items);
}
