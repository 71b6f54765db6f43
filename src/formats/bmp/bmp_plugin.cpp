// The BMP plug-in's frame: its item, main and poll procedures and About box.
#include <string>

#include "formats/bmp/bmp_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t bmp_item_count = 1;
tpluginitem bmp_items[bmp_item_count];
tpluginapi* bmp_api_slots[bmp_item_count + 1] = {};

constexpr uint32_t bmp_flags = ff_read | ff_write | ff_save_options | ff_rgb | ff_alpha;
static_assert(bmp_flags == 0x180b);

void bmp_about(tpluginapi* api) {
  format_about(api, bmp_items[0], "", "Windows bitmap reader and writer", std::string("Built ") + __DATE__,
               "All Rights Reserved");
}

void bmp_plugin_main(int32_t code, int32_t item) {
  format_main(format_slot(bmp_api_slots, bmp_item_count, item), code,
              {{pcmd_read, bmp_read}, {pcmd_write, bmp_write}, {pcmd_options, bmp_save_options}, {pcmd_about, bmp_about}});
}

void bmp_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(bmp_api_slots, bmp_item_count, item), bmp_plugin_main, done, item);
}

}  // namespace

void bmp_register(int32_t* count, tpluginitem** items) {
  static const tformatitem descriptions[bmp_item_count] = {{"Microsoft Bitmap", "*.bmp,dib", bmp_flags, nullptr}};
  format_register_items(bmp_items, bmp_api_slots, descriptions, bmp_item_count, bmp_plugin_main, bmp_plugin_poll,
                        count, items);
}
