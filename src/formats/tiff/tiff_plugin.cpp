// The TIFF plug-in's frame: its item, main and poll procedures and About box.
#include <string>

#include "formats/tiff/tiff_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

tpluginitem tiff_item;
tpluginapi* tiff_cell = nullptr;

constexpr uint32_t tiff_flags = ff_read | ff_write | ff_save_options | ff_rgb | ff_grayscale | ff_cmyk | ff_lab |
                                ff_profile | ff_16bit | ff_hdr;
static_assert(tiff_flags == 0x45E80B);

void about(tpluginapi* api) {
  format_about(api, tiff_item, " v6.0", "Baseline TIFF reader and writer", std::string("Built ") + __DATE__,
               "All Rights Reserved");
}

void tiff_main(int32_t code, int32_t) {
  format_main(tiff_cell, code,
              {{pcmd_read, tiff_read},
               {pcmd_write, [](tpluginapi* api) { tiff_write(api); }},
               {pcmd_options, tiff_save_options},
               {pcmd_about, about}});
}

void tiff_poll(int32_t* done, int32_t item) { format_poll(tiff_cell, tiff_main, done, item); }

}  // namespace

void tiff_register(int32_t* count, tpluginitem** items) {
  format_register(tiff_item, {"Tagged Interchange Format", "*.tif,tiff", tiff_flags, nullptr}, tiff_main, tiff_poll,
                  &tiff_cell, count, items);
}
