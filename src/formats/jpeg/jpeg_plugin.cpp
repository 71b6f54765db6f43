// The JPEG plug-in: its row of the format table frame (item, commands, About text) and its
// options items.
#include <string>

#include "formats/frame/format_table.h"
#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

// Offers JPEG to the host through one format row, which ties each plug-in command to a read, write
// or options function. The options functions rebuild the host's item list, and the encoder later
// fetches the choices by item index. Adding, removing or moving an item, separators included,
// therefore needs the same change in settings_of.
constexpr uint32_t jpeg_flags =
    ff_read | ff_write | ff_save_options | ff_web | ff_rgb | ff_grayscale | ff_cmyk | ff_quality | ff_web_options;
static_assert(jpeg_flags == 0x28688B);

// The version number holds major and minor as decimal digits: 62 reads "6.2" and 80 reads "8.0".
std::string jpeg_library() {
  return "libjpeg " + std::to_string(JPEG_LIB_VERSION / 10) + "." + std::to_string(JPEG_LIB_VERSION % 10) + ", built " +
         __DATE__;
}

constexpr tformatrow jpeg_format_rows[] = {{{"JPEG", "*.jpg,jpe,jpeg", jpeg_flags, "JPEG"},
                                            {{pcmd_read, format_on_stream<jpeg_read_image, false>},
                                             {pcmd_write, format_on_stream<jpeg_write_image, false>},
                                             {pcmd_read_stream, format_on_stream<jpeg_read_image, true>},
                                             {pcmd_write_stream, format_on_stream<jpeg_write_image, true>},
                                             {pcmd_options, jpeg_save_options},
                                             {pcmd_web_options, jpeg_web_options}}}};
constexpr tformatplugin jpeg_format_table[] = {{jpeg_format_rows, 1, "JPEG reader and writer", "", jpeg_library}};

}  // namespace

// Separators take an index too: quality is item 0, smoothing 1, progressive 3, Huffman 4 and the
// first radio button 6.
void jpeg_save_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, "JPEG Quality:", 95, 0, 100);
  insert_slider(api, "Smooth output:", 0, 0, 100);
  insert_separator(api);
  insert_checkbox(api, "Progressive JPEG", 0);
  insert_checkbox(api, "Optimize Huffman table", 1);
  insert_separator(api);
  // The encoder reads the chosen method number from this first button of the group; 2 and 3 select
  // the other two methods, and any other value the integer one.
  insert_radio(api, "Integer DCT method", 1, 1, 1);
  insert_radio(api, "Fast integer DCT method", 2, 1, 1);
  insert_radio(api, "Floating point DCT method", 3, 1, 1);
}

// Without separators, progressive is item 2 and Huffman item 3. No DCT choice is offered, so web
// output keeps the integer method.
void jpeg_web_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, "Quality:", 95, 0, 100);
  insert_slider(api, "Smooth:", 0, 0, 100);
  insert_checkbox(api, "Progressive JPEG", 0);
  insert_checkbox(api, "Optimize Huffman table", 1);
}

void jpeg_register(int32_t* count, tpluginitem** items) { format_table_register<jpeg_format_table>(count, items); }
