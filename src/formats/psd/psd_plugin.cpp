// The Photoshop plug-in's frame: its item, main and poll procedures and About box.
#include <string>

#include "formats/psd/psd_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

tpluginitem psd_item;
tpluginapi* psd_cell = nullptr;

// Read only: with no colour-model flag the save dialog never offers the format.
constexpr uint32_t psd_flags = ff_read | ff_write;
static_assert(psd_flags == 0x3);

void psd_about(tpluginapi* api) {
  format_about(api, psd_item, "", "Photoshop document reader: layers, masks and layer effects",
               std::string("Built ") + __DATE__, "All Rights Reserved");
}

// The write flag lets a name ending in ".psd" find the format; a save through it must fail aloud
// rather than report a file it never wrote.
void psd_refuse_write(tpluginapi* api) { sdk_set_error(api, psd_write_text); }

void psd_main(int32_t code, int32_t) {
  format_main(psd_cell, code, {{pcmd_read, psd_read}, {pcmd_write, psd_refuse_write}, {pcmd_about, psd_about}});
}

void psd_poll(int32_t* done, int32_t item) { format_poll(psd_cell, psd_main, done, item); }

}  // namespace

void psd_register(int32_t* count, tpluginitem** items) {
  format_register(psd_item, {"Adobe Photoshop", "*.psd", psd_flags, nullptr}, psd_main, psd_poll, &psd_cell, count,
                  items);
}
