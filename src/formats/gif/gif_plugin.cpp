// The GIF plug-in's frame: its item, main and poll procedures, About box and the texts of the
// codec's results.
#include <string>

#include "formats/gif/gif_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t gif_item_count = 1;
tpluginitem gif_items[gif_item_count];
tpluginapi* gif_api_slots[gif_item_count + 1] = {};

constexpr uint32_t gif_flags = ff_read | ff_write | ff_web | ff_indexed | ff_indexed_transparency;
static_assert(gif_flags == 0x683);

void gif_about(tpluginapi* api) {
  format_about(api, gif_items[0], "", "GIF reader and writer with its own LZW codec",
               std::string("Built ") + __DATE__, "All Rights Reserved");
}

void gif_plugin_main(int32_t code, int32_t item) {
  format_main(format_slot(gif_api_slots, gif_item_count, item), code,
              {{pcmd_read, [](tpluginapi* api) { gif_read(api, false); }},
               {pcmd_read_stream, [](tpluginapi* api) { gif_read(api, true); }},
               {pcmd_write, [](tpluginapi* api) { gif_write(api, false); }},
               {pcmd_write_stream, [](tpluginapi* api) { gif_write(api, true); }},
               {pcmd_about, gif_about}});
}

void gif_plugin_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(gif_api_slots, gif_item_count, item), gif_plugin_main, done, item);
}

}  // namespace

const char* gif_result_text(int32_t result) {
  static const char* const texts[] = {"Ok",           "Bad File",       "Bad Read",       "Unexpected End",
                                      "Bad LZW Code", "Bad First Code", "File Not Found", "Bad Symbol Size"};
  return result >= 0 && result <= 7 ? texts[result] : "Unknown";
}

void gif_register(int32_t* count, tpluginitem** items) {
  static const tformatitem descriptions[gif_item_count] = {{"CompuServe GIF", "*.gif", gif_flags, "GIF"}};
  format_register_items(gif_items, gif_api_slots, descriptions, gif_item_count, gif_plugin_main, gif_plugin_poll,
                        count, items);
}
