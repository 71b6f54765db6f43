// The TIFF plug-in's frame: its item, main and poll procedures and About box.
#include <string>

#include "formats/tiff/tiff_format.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

tpluginitem tiff_item;
tpluginapi* tiff_cell = nullptr;

constexpr uint32_t tiff_flags = ff_read | ff_write | ff_save_options | ff_rgb | ff_grayscale | ff_cmyk | ff_lab |
                                ff_profile | ff_16bit | ff_hdr;
static_assert(tiff_flags == 0x45E80B);

void about(tpluginapi* api) {
  if (!api->about) return;
  const std::string title = tiff_item.name.str() + " v6.0 (" + tiff_item.extensions.str() + ")";
  const std::string built = std::string("Built ") + __DATE__;
  api->about(title.c_str(), "Gavro Atelier", "Baseline TIFF reader and writer", built.c_str(), "All Rights Reserved");
}

void tiff_main(int32_t code, int32_t) {
  tpluginapi* api = tiff_cell;
  if (!sdkinit(api)) return;
  switch (code) {
    case pcmd_read: tiff_read(api); break;
    case pcmd_write: tiff_write(api); break;
    case pcmd_options: tiff_save_options(api); break;
    case pcmd_about: about(api); break;
    default: break;  // prepare and start: the record already holds what the run needs
  }
}

void tiff_poll(int32_t* done, int32_t item) {
  if (tiff_cell) tiff_main(tiff_cell->operation, item);
  if (done) *done = -1;
}

}  // namespace

void tiff_register(int32_t* count, tpluginitem** items) {
  tiff_item = tpluginitem{};
  tiff_item.kind = pk_format;
  tiff_item.name = "Tagged Interchange Format";
  tiff_item.extensions = "*.tif,tiff";
  tiff_item.flags = tiff_flags;
  tiff_item.item = 1;
  tiff_item.main = tiff_main;
  tiff_item.poll = tiff_poll;
  tiff_item.cell = &tiff_cell;
  if (count) *count = 1;
  if (items) *items = &tiff_item;
}
