// Writing an uncompressed Targa file in 16 ("HiColor", 5-5-5), 24 or 32 bits (alpha = 255 -
// transparency) by the save option, rows from the bottom up; and the options items.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/tga/tga_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Bits per pixel of the chosen option: the selection of the radio group's first item, 24 without.
int32_t tga_choice(const tpluginapi* api) {
  // The selection is the third value, so a shorter list falls back to 24 bits.
  if (api->option_count < 1 || !api->options || api->options[0].value_count < 3) return 24;
  switch (api->options[0].values[2]) {
    case 1: return 16;
    case 3: return 32;
    default: return 24;
  }
}

}  // namespace

void tga_save_options(tpluginapi* api) {
  sdk_clear_items(api);
  // The numbers 1, 2 and 3 are the values tga_choice switches on; change both together.
  insert_radio_ex(api, "HiColor", 1, 1, 2, 0);
  insert_radio_ex(api, "RGB 8-bit", 2, 1, 2, 0);
  insert_radio_ex(api, "RGB 8-bit+Alpha", 3, 1, 2, 0);
}

void tga_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  // The side limit is the largest signed 16-bit value, because the reader takes these fields as
  // signed and would see 32768 as negative.
  if (!image || !api->image_data_read || !image->in_use || image->bytes_per_pixel != 4 ||
      image->color_model != color_model_rgb || image->width < 1 || image->height < 1 || image->width > 32767 ||
      image->height > 32767) {
    sdk_set_error(api, "This image cannot be saved in this format.");
    return;
  }
  const timagerecord& r = *image;
  const int32_t bits = tga_choice(api), bytes = bits / 8;
  // Zeroed bytes mean no identification field, no colour map and bit 5 of the descriptor clear,
  // which matches the bottom-up row order below.
  uint8_t h[18] = {};
  h[2] = 2;
  put_le16(h + 12, uint16_t(r.width));
  put_le16(h + 14, uint16_t(r.height));
  h[16] = uint8_t(bits);
  const std::string path = format_path(api);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(h, 1, 18, f) != 18) {
    if (f) std::fclose(f);
    sdk_set_error(api, tga_create_text);
    return;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  std::vector<uint8_t> source(size_t(r.width) * 4), out(size_t(r.width) * size_t(bytes));
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    // A row the host cannot supply is written as opaque black, and the save goes on.
    if (!api->image_data_read(api->image, int64_t(r.height - 1 - y) * r.width * 4, source.data(), r.width * 4))
      std::memset(source.data(), 0, source.size());
    const uint8_t* p = source.data();
    uint8_t* o = out.data();
    for (int32_t x = 0; x < r.width; ++x, p += 4, o += bytes) {
      if (bytes == 2) {
        // For example, (255, 128, 0) gives 31, 16 and 0, packed as 0x7E00.
        put_le16(o, uint16_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)));
      } else {
        o[0] = p[2], o[1] = p[1], o[2] = p[0];
        if (bytes == 4) o[3] = uint8_t(255 - p[3]);
      }
    }
    written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  }
  // Closing flushes the buffered rows, so a full disk may show only here.
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, tga_write_text);
    return;
  }
  // Reached only after a successful close, so a failed save leaves the modified mark as it was.
  image->modified = 0;
}
