// Writing RGB images as uncompressed SGI files: a 512-byte big-endian header, then the red, green
// and blue planes, each bottom row first. The maximum pixel value is written as 255, since netpbm's
// reader refuses a file that says 0. The options (depth and compression) are offered but, as the
// item has no save-options flag, never shown, and the writer always writes three plain channels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/small/small_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr size_t sgi_header_bytes = 512, sgi_name_at = 24, sgi_name_field = 80;

}  // namespace

void sgi_options(tpluginapi* api) {
  sdk_clear_items(api);
  const char* depths[] = {"Grayscale", "256 Colors", "RGB 8-bit", "RGB 8-bit+Alpha"};
  for (int32_t i = 0; i < 4; ++i) insert_radio_ex(api, depths[i], i + 1, 1, 3, 0);
  insert_separator(api);
  insert_radio_ex(api, "Standard", 1, 2, 2, 0);
  insert_radio_ex(api, "RLE Compressed", 2, 2, 2, 0);
}

void sgi_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || image->width < 1 || image->height < 1 || image->bytes_per_pixel != 4 || !api->image_data_read) {
    sdk_set_error(api, sgi_header_text);
    return;
  }
  timagerecord& r = *image;
  uint8_t h[sgi_header_bytes] = {};
  put_be16(h, 474);
  h[2] = 0, h[3] = 1;
  put_be16(h + 4, 3);
  put_be16(h + 6, uint16_t(r.width)), put_be16(h + 8, uint16_t(r.height)), put_be16(h + 10, 3);
  put_be32(h + 16, 255);
  // The file name without its folder; a longer one fills the field with no closing zero.
  const std::string name = api->file_name.str();
  std::memcpy(h + sgi_name_at, name.data(), std::min(name.size(), sgi_name_field));
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || std::fwrite(h, 1, sizeof h, f) != sizeof h) {
    if (f) std::fclose(f);
    sdk_set_error(api, sgi_header_text);
    return;
  }
  std::vector<uint8_t> source(size_t(r.width) * 4), out(size_t(r.width));
  bool written = true;
  int32_t done = 0;
  for (int32_t c = 0; c < 3 && written; ++c)
    for (int32_t y = r.height - 1; y >= 0 && written; --y) {
      sdk_progress(api, done++, 3 * r.height);
      written = api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4);
      for (int32_t x = 0; x < r.width; ++x) out[size_t(x)] = source[size_t(x) * 4 + size_t(c)];
      written = written && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, sgi_write_text);
    return;
  }
  r.modified = 0;
}
