// The JPEG plug-in's frame: its item, main and poll procedures, options items and About box.
#include <string>

#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"
#include "plugins/sdk/format_frame.h"

namespace {

tpluginitem jpeg_item;
tpluginapi* jpeg_cell = nullptr;

constexpr uint32_t jpeg_flags =
    ff_read | ff_write | ff_save_options | ff_web | ff_rgb | ff_grayscale | ff_cmyk | ff_quality | ff_web_options;
static_assert(jpeg_flags == 0x28688B);

void about(tpluginapi* api) {
  const std::string library = "libjpeg " + std::to_string(JPEG_LIB_VERSION / 10) + "." +
                              std::to_string(JPEG_LIB_VERSION % 10) + ", built " + __DATE__;
  format_about(api, jpeg_item, "", "JPEG reader and writer", library, "All Rights Reserved");
}

void jpeg_main(int32_t code, int32_t) {
  format_main(jpeg_cell, code,
              {{pcmd_read, [](tpluginapi* api) { jpeg_read_image(api, false); }},
               {pcmd_write, [](tpluginapi* api) { jpeg_write_image(api, false); }},
               {pcmd_read_stream, [](tpluginapi* api) { jpeg_read_image(api, true); }},
               {pcmd_write_stream, [](tpluginapi* api) { jpeg_write_image(api, true); }},
               {pcmd_options, jpeg_save_options},
               {pcmd_web_options, jpeg_web_options},
               {pcmd_about, about}});
}

void jpeg_poll(int32_t* done, int32_t item) { format_poll(jpeg_cell, jpeg_main, done, item); }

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
  format_register(jpeg_item, {"JPEG", "*.jpg,jpe,jpeg", jpeg_flags, "JPEG"}, jpeg_main, jpeg_poll, &jpeg_cell, count,
                  items);
}
