// The Targa plug-in's frame: its item, main and poll procedures and About box.
#include <string>

#include "formats/tga/tga_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t tga_item_count = 1;
tpluginitem tga_items[tga_item_count];
tpluginapi* tga_api_slots[tga_item_count + 1] = {};

constexpr uint32_t tga_flags = ff_read | ff_write | ff_save_options | ff_rgb | ff_alpha;
static_assert(tga_flags == 0x180b);

void tga_about(tpluginapi* api) {
  format_about(api, tga_items[0], "", "Targa reader and writer", std::string("Built ") + __DATE__,
               "All Rights Reserved");
}

void tga_plugin_main(int32_t code, int32_t item) {
  format_main(format_slot(tga_api_slots, tga_item_count, item), code,
              {{pcmd_read, tga_read}, {pcmd_write, tga_write}, {pcmd_options, tga_save_options}, {pcmd_about, tga_about}});
}

void tga_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(tga_api_slots, tga_item_count, item), tga_plugin_main, done, item);
}

}  // namespace

void tga_register(int32_t* count, tpluginitem** items) {
  static const tformatitem descriptions[tga_item_count] = {
      {"TrueVision Targa", "*.tga,vda,icb,vst", tga_flags, nullptr}};
  format_register_items(tga_items, tga_api_slots, descriptions, tga_item_count, tga_plugin_main, tga_plugin_poll,
                        count, items);
}
