// Reading true-colour X window dumps (version 7, Z pixmap, 16, 24 or 32 bits per pixel): the
// 100-byte big-endian header, the colour entries passed over, rows of bytes-per-line bytes. Every
// stored row must lie in the file before the image is made.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The header's fields the reader uses, by their index among its 25.
enum txwdfield : int32_t {
  xwd_header_size = 0,
  xwd_version = 1,
  xwd_format = 2,
  xwd_width = 4,
  xwd_height = 5,
  xwd_bits_per_pixel = 11,
  xwd_bytes_per_line = 12,
  xwd_colors = 19
};

// A 5- or 6-bit field as a byte, rounded.
uint8_t xwd_scale(uint32_t v, uint32_t top) { return uint8_t((v * 510 + top) / (2 * top)); }

bool xwd_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

bool xwd_body(tpluginapi* api, std::FILE* f, uint64_t file_size, timagerecord& r) {
  uint8_t h[100];
  if (std::fread(h, 1, 100, f) != 100) return xwd_fail(api, xwd_header_text);
  auto field = [&](int32_t i) { return get_be32(h + 4 * i); };
  if (field(xwd_version) <= 6 || field(xwd_format) != 2 || field(xwd_header_size) < 100)
    return xwd_fail(api, xwd_version_text);
  const uint32_t bits = field(xwd_bits_per_pixel);
  if (bits != 16 && bits != 24 && bits != 32) return xwd_fail(api, xwd_depth_text);
  const uint32_t width = field(xwd_width), height = field(xwd_height), line = field(xwd_bytes_per_line);
  if (!sdk_sides_ok(width, height)) return xwd_fail(api, sdk_size_limit_text);
  // A stored row shorter than its pixels would be read past its end.
  if (uint64_t(line) < uint64_t(width) * bits / 8) return xwd_fail(api, xwd_version_text);
  const uint64_t start = uint64_t(field(xwd_header_size)) + uint64_t(field(xwd_colors)) * 12;
  if (start > file_size || std::fseek(f, long(start), SEEK_SET) != 0) return xwd_fail(api, xwd_locate_text);
  if (sdk_header_check(width, height, start, height, line, file_size) != sdk_header_ok)
    return xwd_fail(api, xwd_eof_text);
  r.width = int32_t(width), r.height = int32_t(height);
  r.in_use = -1;
  const int32_t layer = api->add_full_layer(api->image);
  if (!sdk_layer(api, api->image, layer)) return xwd_fail(api, "Not enough memory to open the image.");
  std::vector<uint8_t> stored(line), row(size_t(width) * 4);
  const uint32_t step = bits / 8;
  for (int32_t y = 0; y < r.height; ++y) {
    format_row_progress(api, y, r.height);
    if (std::fread(stored.data(), 1, stored.size(), f) != stored.size()) return xwd_fail(api, xwd_eof_text);
    const uint8_t* in = stored.data();
    uint8_t* out = row.data();
    for (int32_t x = 0; x < r.width; ++x, in += step, out += 4) {
      if (bits == 16) {
        const uint32_t v = get_le16(in);
        out[0] = xwd_scale(v >> 11, 31), out[1] = xwd_scale(v >> 5 & 63, 63), out[2] = xwd_scale(v & 31, 31);
      } else {
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
      }
      out[3] = 0;
    }
    api->layer_put_row(api->image, layer, 0, y, r.width - 1, row.data());
  }
  return true;
}

}  // namespace

void xwd_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  std::FILE* f = r ? std::fopen(format_path(api).c_str(), "rb") : nullptr;
  if (!f) {
    sdk_set_error(api, xwd_header_text);
    return;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  uint64_t file_size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) file_size = uint64_t(std::max<long>(std::ftell(f), 0));
  std::rewind(f);
  const bool read = xwd_body(api, f, file_size, *r);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  std::fclose(f);
}
