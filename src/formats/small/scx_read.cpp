// Reading uncompressed 256-colour ColoRIX images: the palette of 6-bit entries, then one index a
// pixel. A file cut inside the rows keeps the rows it holds in the layer and reports the failure;
// rows past its end are never written, so a large promise costs no memory.
#include <cstring>
#include <vector>

#include "formats/small/small_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

bool scx_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

bool scx_load(tpluginapi* api, tsmallfile& f, timagerecord& r) {
  uint8_t h[10];
  if (!small_read(f, h, sizeof h)) return scx_fail(api, scx_open_text);
  if (std::memcmp(h, "RIX3", 4) != 0) return scx_fail(api, scx_signature_text);
  if ((h[8] & 7) != 7 || h[9] != 0) return scx_fail(api, scx_colors_text);
  const int32_t width = get_le16(h + 4), height = get_le16(h + 6);
  if (width < 1 || height < 1) return scx_fail(api, scx_open_text);
  if (!sdk_sides_ok(width, height)) return scx_fail(api, sdk_size_limit_text);
  r.width = width, r.height = height;
  tlayerrecord* l = sdk_layer(api, api->image, small_add_layer(api, r));
  if (!l) return scx_fail(api, scx_read_text);
  uint8_t palette[768];
  if (!small_read(f, palette, sizeof palette)) return scx_fail(api, scx_palette_text);
  std::vector<uint8_t> stored(static_cast<size_t>(width)), row(size_t(width) * 4);
  const int64_t row_size = int64_t(width) * 4;
  for (int32_t y = 0; y < height; ++y) {
    sdk_progress(api, y + 1, height);
    if (!small_read(f, stored.data(), stored.size())) return scx_fail(api, scx_read_text);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* e = palette + 3 * stored[size_t(x)];
      // A 6-bit value times four, as the format's own readers widen it (63 becomes 252).
      for (int32_t c = 0; c < 3; ++c) row[size_t(x) * 4 + size_t(c)] = uint8_t(4 * e[c]);
      row[size_t(x) * 4 + 3] = 0;
    }
    api->buffer_write(row.data(), row_size, l->pixels, int64_t(y) * row_size);
  }
  return true;
}

}  // namespace

void scx_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tsmallfile f = small_open(format_path(api));
  if (!r || !f.file) {
    small_close(f);
    sdk_set_error(api, scx_open_text);
    return;
  }
  const bool read = scx_load(api, f, *r);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  small_close(f);
}
