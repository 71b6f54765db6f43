// Writing a PCX file: RGB in three run-length coded planes of an even number of bytes per line
// (an odd width repeats the row's last byte as the pad, so a plain row stays one run); the
// transparency is not stored.
#include <algorithm>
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

size_t pcx_encode_run(const uint8_t* line, int32_t count, uint8_t* out) {
  uint8_t* o = out;
  int32_t i = 0;
  while (i < count) {
    const uint8_t v = line[i];
    if (i + 1 == count || line[i + 1] != v) {
      // A single byte, the common case of photographs, without a branch on its value: below 64
      // alone, else after the count byte 193.
      o[0] = v < 64 ? v : 193;
      o[1] = v;
      o += 1 + (v >= 64);
      ++i;
      continue;
    }
    const int32_t longest = std::min(count - i, 63);
    int32_t n = 2;
    while (n < longest && line[i + n] == v) ++n;
    if (n == 1 && v < 64) {
      *o++ = v;
    } else {
      *o++ = uint8_t(192 + n);
      *o++ = v;
    }
    i += n;
  }
  return size_t(o - out);
}

void pcx_encode_line(const uint8_t* line, int32_t count, std::vector<uint8_t>& out) {
  std::vector<uint8_t> coded(size_t(count) * 2);
  coded.resize(pcx_encode_run(line, count, coded.data()));
  out.insert(out.end(), coded.begin(), coded.end());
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
  std::vector<uint8_t> source(size_t(r.width) * 4), planes(size_t(bpl) * 3), out(size_t(bpl) * 6);
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    if (!api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4))
      std::memset(source.data(), 0, source.size());
    uint8_t* red = planes.data();
    uint8_t* green = red + bpl;
    uint8_t* blue = green + bpl;
    const uint8_t* p = source.data();
    for (int32_t x = 0; x < r.width; ++x, p += 4) red[x] = p[0], green[x] = p[1], blue[x] = p[2];
    size_t length = 0;
    for (uint8_t* line : {red, green, blue}) {
      if (bpl > r.width) line[r.width] = line[r.width - 1];
      length += pcx_encode_run(line, bpl, out.data() + length);
    }
    written = std::fwrite(out.data(), 1, length, f) == length;
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pcx_write_text);
    return;
  }
  image->modified = 0;
}
