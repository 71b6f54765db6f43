// Writing an image as an SDL cursor: the data plane then the mask plane, one bit per pixel, most
// significant bit first, the two planes one continuous bit stream whose last partial byte is
// padded with zeros. Opaque pixels show (mask 1); opaque ones that are not white are black (data 1).
#include <cstdio>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

struct tbitwriter {
  std::vector<uint8_t> bytes;
  uint8_t current = 0;
  int32_t bits = 0;
};

void sdl_put_bit(tbitwriter& w, bool bit) {
  w.current = uint8_t(w.current << 1 | (bit ? 1 : 0));
  if (++w.bits == 8) {
    w.bytes.push_back(w.current);
    w.current = 0, w.bits = 0;
  }
}

}  // namespace

void sdl_cursor_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use || !api->image_data_read || image->color_model != color_model_rgb ||
      image->bytes_per_pixel != 4 || image->width < 1 || image->height < 1) {
    sdk_set_error(api, xx_layout_text);
    return;
  }
  const timagerecord& r = *image;
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f) {
    sdk_set_error(api, pnm_create_text);
    return;
  }
  tbitwriter w;
  std::vector<uint8_t> row(size_t(r.width) * 4);
  bool written = true;
  for (int32_t plane = 0; plane < 2 && written; ++plane) {
    for (int32_t y = 0; y < r.height && written; ++y) {
      format_row_progress(api, plane * r.height + y, 2 * r.height);
      written = api->image_data_read(api->image, int64_t(y) * r.width * 4, row.data(), r.width * 4);
      for (int32_t x = 0; x < r.width; ++x) {
        const uint8_t* p = &row[size_t(x) * 4];
        const bool opaque = p[3] == 0, white = p[0] == 255 && p[1] == 255 && p[2] == 255;
        sdl_put_bit(w, plane == 0 ? opaque && !white : opaque);
      }
      if (written && !w.bytes.empty()) {
        written = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
        w.bytes.clear();
      }
    }
  }
  if (written && w.bits > 0) {
    const uint8_t last = uint8_t(w.current << (8 - w.bits));
    written = std::fwrite(&last, 1, 1, f) == 1;
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pnm_write_text);
    return;
  }
  image->modified = 0;
}
