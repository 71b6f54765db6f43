// The JPEG plug-in's frame: its item, main and poll procedures, options items and About box.
#include <string>

#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

tpluginitem jpeg_item;
tpluginapi* jpeg_cell = nullptr;

constexpr uint32_t jpeg_flags =
    ff_read | ff_write | ff_save_options | ff_web | ff_rgb | ff_grayscale | ff_cmyk | ff_quality | ff_web_options;
static_assert(jpeg_flags == 0x28688B);

void about(tpluginapi* api) {
  if (!api->about) return;
  const std::string title = jpeg_item.name.str() + " (" + jpeg_item.extensions.str() + ")";
  const std::string library = "libjpeg " + std::to_string(JPEG_LIB_VERSION / 10) + "." +
                              std::to_string(JPEG_LIB_VERSION % 10) + ", built " + __DATE__;
  api->about(title.c_str(), "Gavro Atelier", "JPEG reader and writer", library.c_str(), "All Rights Reserved");
}

void jpeg_main(int32_t code, int32_t) {
  tpluginapi* api = jpeg_cell;
  if (!sdkinit(api)) return;
  switch (code) {
    case pcmd_read: jpeg_read_image(api, false); break;
    case pcmd_write: jpeg_write_image(api, false); break;
    case pcmd_read_stream: jpeg_read_image(api, true); break;
    case pcmd_write_stream: jpeg_write_image(api, true); break;
    case pcmd_options: jpeg_save_options(api); break;
    case pcmd_web_options: jpeg_web_options(api); break;
    case pcmd_about: about(api); break;
    default: break;  // prepare and start: the record already holds what the run needs
  }
}

void jpeg_poll(int32_t* done, int32_t item) {
  if (jpeg_cell) jpeg_main(jpeg_cell->operation, item);
  if (done) *done = -1;
}

}  // namespace

void jpeg_save_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, "JPEG Quality:", 95, 0, 100);
  insert_slider(api, "Smooth output:", 0, 0, 100);
  insert_separator(api);
  insert_checkbox(api, "Progressive JPEG", 0);
  insert_checkbox(api, "Optimize Huffman table", 1);
  insert_separator(api);
  insert_radio(api, "Integer DCT method", 1, 1, 1);
  insert_radio(api, "Fast integer DCT method", 2, 1, 1);
  insert_radio(api, "Floating point DCT method", 3, 1, 1);
}

void jpeg_web_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, "Quality:", 95, 0, 100);
  insert_slider(api, "Smooth:", 0, 0, 100);
  insert_checkbox(api, "Progressive JPEG", 0);
  insert_checkbox(api, "Optimize Huffman table", 1);
}

void jpeg_register(int32_t* count, tpluginitem** items) {
  jpeg_item = tpluginitem{};
  jpeg_item.kind = pk_format;
  jpeg_item.name = "JPEG";
  jpeg_item.extensions = "*.jpg,jpe,jpeg";
  jpeg_item.flags = jpeg_flags;
  jpeg_item.item = 1;
  jpeg_item.main = jpeg_main;
  jpeg_item.poll = jpeg_poll;
  jpeg_item.cell = &jpeg_cell;
  jpeg_item.short_name = "JPEG";
  if (count) *count = 1;
  if (items) *items = &jpeg_item;
}
