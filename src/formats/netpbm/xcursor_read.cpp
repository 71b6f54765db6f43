// Reading the images of an X cursor file as layers (several make an animation): the table of
// contents, each image chunk's header and its premultiplied blue, green, red, alpha pixels. Table
// entries and chunks are checked against the file, and no two images may share pixel bytes, so a
// small file cannot promise more pixels than it holds.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint32_t xcur_image_type = 0xFFFD0002;
constexpr uint32_t xcur_max_layers = 32767;

struct txcurreader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  uint64_t file_size = 0;
  std::map<uint64_t, uint64_t> taken;  // the byte ranges [start, end) of the images read so far
  int32_t layers = 0;
};

bool xcur_fail(txcurreader& c, const char* text) {
  sdk_set_error(c.api, text);
  return false;
}

// One colour channel with its alpha taken out again; a wholly transparent pixel gives 0.
uint8_t xcur_unpremultiply(uint8_t v, uint8_t alpha) {
  if (alpha == 0) return 0;
  return round_byte(v * 255.0L / alpha);
}

// Notes the bytes of an image; false when they overlap an image read before.
bool xcur_take(txcurreader& c, uint64_t start, uint64_t end) {
  auto next = c.taken.lower_bound(start);
  if (next != c.taken.end() && next->first < end) return false;
  if (next != c.taken.begin() && std::prev(next)->second > start) return false;
  c.taken.emplace(start, end);
  return true;
}

bool xcur_image(txcurreader& c, uint64_t chunk) {
  tpluginapi* api = c.api;
  uint8_t h[20];
  if (std::fread(h, 1, 20, c.file) != 20) return xcur_fail(c, xcur_image_text);
  const uint32_t width = get_le32(h), height = get_le32(h + 4);
  if (!sdk_sides_ok(width, height)) return xcur_fail(c, sdk_size_limit_text);
  const uint64_t bytes = uint64_t(width) * height * 4;
  if (c.layers >= int32_t(xcur_max_layers)) return xcur_fail(c, xcur_toc_text);
  if (!span_fits(chunk + 36, 1, bytes, c.file_size) || !xcur_take(c, chunk, chunk + 36 + bytes))
    return xcur_fail(c, xcur_pixels_text);
  timagerecord& r = *sdk_image(api, api->image);
  r.width = int32_t(width), r.height = int32_t(height);
  r.in_use = -1;
  const int32_t layer = api->add_full_layer(api->image);
  if (!sdk_layer(api, api->image, layer)) return xcur_fail(c, "Not enough memory to open the image.");
  if (++c.layers > 1) r.animation = -1, r.zoom = 6;
  std::vector<uint8_t> stored(size_t(width) * 4), row(size_t(width) * 4);
  for (uint32_t y = 0; y < height; ++y) {
    if (std::fread(stored.data(), 1, stored.size(), c.file) != stored.size()) return xcur_fail(c, xcur_pixels_text);
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &stored[size_t(x) * 4];
      uint8_t* o = &row[size_t(x) * 4];
      const uint8_t alpha = p[3];
      o[0] = xcur_unpremultiply(p[2], alpha), o[1] = xcur_unpremultiply(p[1], alpha);
      o[2] = xcur_unpremultiply(p[0], alpha), o[3] = uint8_t(255 - alpha);
    }
    api->layer_put_row(api->image, layer, 0, int32_t(y), int32_t(width) - 1, row.data());
  }
  return true;
}

bool xcur_body(txcurreader& c) {
  uint8_t h[16];
  if (std::fread(h, 1, 16, c.file) != 16) return xcur_fail(c, xcur_header_text);
  if (h[0] != 'X' || h[1] != 'c' || h[2] != 'u' || h[3] != 'r') return xcur_fail(c, xcur_magic_text);
  const uint32_t entries = get_le32(h + 12);
  // The table follows the 16-byte header; all of it must lie in the file.
  if (!span_fits(16, entries, 12, c.file_size)) return xcur_fail(c, xcur_toc_text);
  for (uint32_t i = 0; i < entries; ++i) {
    format_row_progress(c.api, int32_t(std::min<uint32_t>(i, 0x7FFFFFFF)), int32_t(std::min<uint32_t>(entries, 0x7FFFFFFF)));
    uint8_t e[12];
    if (std::fread(e, 1, 12, c.file) != 12) return xcur_fail(c, xcur_toc_text);
    const long after = std::ftell(c.file);
    const uint64_t chunk = get_le32(e + 8);
    uint8_t ch[16];
    if (!span_fits(chunk, 1, 16, c.file_size) || std::fseek(c.file, long(chunk), SEEK_SET) != 0 ||
        std::fread(ch, 1, 16, c.file) != 16)
      return xcur_fail(c, xcur_seek_text);
    if (get_le32(ch + 4) == xcur_image_type && !xcur_image(c, chunk)) return false;
    if (after < 0 || std::fseek(c.file, after, SEEK_SET) != 0) return xcur_fail(c, xcur_return_text);
  }
  if (c.layers == 0) return xcur_fail(c, xcur_empty_text);
  return true;
}

}  // namespace

void xcursor_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  txcurreader c;
  c.api = api;
  if (!r || !(c.file = std::fopen(format_path(api).c_str(), "rb"))) {
    sdk_set_error(api, xcur_open_text);
    return;
  }
  std::setvbuf(c.file, nullptr, _IOFBF, 1 << 16);
  if (std::fseek(c.file, 0, SEEK_END) == 0) c.file_size = uint64_t(std::max<long>(std::ftell(c.file), 0));
  std::rewind(c.file);
  const bool read = xcur_body(c);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  std::fclose(c.file);
}
