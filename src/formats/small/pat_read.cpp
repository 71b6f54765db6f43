// Reading GIMP patterns of three bytes a pixel into one layer named after the pattern. The header
// size must reach past the fixed fields and lie within the file, and the name is taken from the
// bytes between them (at most 32), so a short header never lends pixel bytes to the name.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/small/small_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint32_t pat_fixed_bytes = 24, pat_name_bytes = 32;

bool pat_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

bool pat_load(tpluginapi* api, tsmallfile& f, timagerecord& r) {
  uint8_t h[pat_fixed_bytes + pat_name_bytes] = {};
  if (!small_read(f, h, pat_fixed_bytes)) return pat_fail(api, pat_header_text);
  const uint32_t header = get_be32(h), width = get_be32(h + 8), height = get_be32(h + 12), bpp = get_be32(h + 16);
  if (std::memcmp(h + 20, "GPAT", 4) != 0) return pat_fail(api, pat_magic_text);
  if (bpp != 3) return pat_fail(api, pat_depth_text);
  if (header < pat_fixed_bytes || header > f.size) return pat_fail(api, pat_header_text);
  const uint32_t name_bytes = std::min(header - pat_fixed_bytes, pat_name_bytes);
  if (!small_read(f, h + pat_fixed_bytes, name_bytes) || !small_seek(f, header)) return pat_fail(api, pat_header_text);
  // Sides of 0 or with the top bit set are a broken header; larger ones the host cannot hold.
  if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return pat_fail(api, pat_header_text);
  if (!sdk_sides_ok(width, height)) return pat_fail(api, sdk_size_limit_text);
  small_set_name(r, small_field_text(h + pat_fixed_bytes, name_bytes));
  r.width = int32_t(width), r.height = int32_t(height);
  tlayerrecord* l = sdk_layer(api, api->image, small_add_layer(api, r));
  if (!l) return pat_fail(api, pat_read_text);
  // Rows past the end of a cut file are never written, so their pages take no memory.
  std::vector<uint8_t> stored(size_t(width) * 3), row(size_t(width) * 4);
  const int64_t row_size = int64_t(width) * 4;
  for (int32_t y = 0; y < r.height; ++y) {
    format_row_progress(api, y, r.height);
    if (!small_read(f, stored.data(), stored.size())) return pat_fail(api, pat_read_text);
    for (uint32_t x = 0; x < width; ++x) {
      std::memcpy(&row[size_t(x) * 4], &stored[size_t(x) * 3], 3);
      row[size_t(x) * 4 + 3] = 0;
    }
    api->buffer_write(row.data(), row_size, l->pixels, int64_t(y) * row_size);
  }
  return true;
}

}  // namespace

void pat_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tsmallfile f = small_open(format_path(api));
  if (!r || !f.file) {
    small_close(f);
    sdk_set_error(api, pat_header_text);
    return;
  }
  const bool read = pat_load(api, f, *r);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  small_close(f);
}
