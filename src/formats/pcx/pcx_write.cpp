// Writing a PCX file: RGB in three run-length coded planes of an even number of bytes per line
// (an odd width repeats the row's last byte as the pad, so a plain row stays one run); the
// transparency is not stored.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/pcx/pcx_format.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

void pcx_encode_line(const uint8_t* line, int32_t count, std::vector<uint8_t>& out) {
  int32_t i = 0;
  while (i < count) {
    const uint8_t v = line[i];
    int32_t n = 1;
    while (i + n < count && n < 63 && line[i + n] == v) ++n;
    if (n == 1 && v < 64) {
      out.push_back(v);
    } else {
      out.push_back(uint8_t(192 + n));
      out.push_back(v);
    }
    i += n;
  }
}

void pcx_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !api->image_data_read || !image->in_use || image->bytes_per_pixel != 4 ||
      image->color_model != color_model_rgb || image->width < 1 || image->height < 1) {
    sdk_set_error(api, "This image cannot be saved in this format.");
    return;
  }
  const timagerecord& r = *image;
  const int32_t bpl = (r.width + 1) & ~1;
  uint8_t h[128] = {};
  h[0] = 10, h[1] = 3, h[2] = 1, h[3] = 8;
  put_le16(h + 8, uint16_t(r.width - 1));
  put_le16(h + 10, uint16_t(r.height - 1));
  put_le16(h + 12, uint16_t(round_even_clamped(r.horizontal_resolution, INT32_MIN, INT32_MAX) & 0xFFFF));
  put_le16(h + 14, uint16_t(round_even_clamped(r.vertical_resolution, INT32_MIN, INT32_MAX) & 0xFFFF));
  h[65] = 3;
  put_le16(h + 66, uint16_t(bpl));
  const std::string path = format_path(api);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(h, 1, 128, f) != 128) {
    if (f) std::fclose(f);
    sdk_set_error(api, pcx_create_text);
    return;
  }
  std::vector<uint8_t> source(size_t(r.width) * 4), line(static_cast<size_t>(bpl)), out;
  out.reserve(size_t(bpl) * 6 + 16);
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    if (!api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4))
      std::memset(source.data(), 0, source.size());
    out.clear();
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t x = 0; x < r.width; ++x) line[size_t(x)] = source[size_t(4 * x + c)];
      if (bpl > r.width) line[size_t(r.width)] = line[size_t(r.width - 1)];
      pcx_encode_line(line.data(), bpl, out);
    }
    written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pcx_write_text);
    return;
  }
  image->modified = 0;
}
