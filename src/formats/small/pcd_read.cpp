// Reading Kodak Photo CD image packs: the uncompressed luma/chroma levels stored one after another,
// each written over the top-left part of the one layer, so the largest the file holds wins. The
// levels are counted with the next level's doubled size as the step (which leaves out a last level
// that would just fit) and read at their true places; every position is a 64-bit sum. A file too
// short for the first level opens empty, with the warning that its image data ends early.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/small/small_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t pcd_base_width = 192, pcd_base_height = 128, pcd_level_limit = 6;
constexpr uint64_t pcd_first_level = 8192, pcd_level_gap = 2048;

uint64_t pcd_level_bytes(int32_t w, int32_t h) { return uint64_t(h / 2) * uint64_t(w) * 3; }

uint8_t pcd_clamp(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

void pcd_convert(const uint8_t* luma, const uint8_t* c1, const uint8_t* c2, int32_t w, uint8_t* out) {
  constexpr float k = 1.4074879884719849f, red_c2 = 1.3230335712432861f, green_c1 = 0.39541760087013245f,
                  green_c2 = 0.6739199757575989f, blue_c1 = 2.0360448360443115f;
  for (int32_t x = 0; x < w; ++x, out += 4) {
    const double y = double(k) * luma[x], u = c1[x / 2] - 156.0, v = c2[x / 2] - 137.0;
    out[0] = pcd_clamp(y + double(red_c2) * v);
    out[1] = pcd_clamp(y - double(green_c1) * u - double(green_c2) * v);
    out[2] = pcd_clamp(y + double(blue_c1) * u);
    out[3] = 0;
  }
}

bool pcd_levels(tpluginapi* api, tsmallfile& f, tlayerrecord& l, int32_t count, int32_t total, int32_t image_width) {
  int32_t w = pcd_base_width, h = pcd_base_height, done = 0;
  uint64_t at = pcd_first_level;
  std::vector<uint8_t> pair, row;
  for (int32_t level = 1; level <= count; ++level) {
    if (!small_seek(f, at)) {
      sdk_set_error(api, sdk_format1(pcd_seek_text, sdk_inttostr(level).view()).view());
      return false;
    }
    pair.resize(size_t(w) * 3);
    row.resize(size_t(w) * 4);
    for (int32_t p = 0; p < h / 2; ++p) {
      sdk_progress(api, done++, total);
      if (!small_read(f, pair.data(), pair.size())) {
        sdk_set_error(api,
                      sdk_format2(pcd_read_text, sdk_inttostr(level).view(), sdk_inttostr(p).view()).view());
        return false;
      }
      const uint8_t* c1 = pair.data() + 2 * w;
      for (int32_t half = 0; half < 2; ++half) {
        pcd_convert(pair.data() + half * w, c1, c1 + w / 2, w, row.data());
        api->buffer_write(row.data(), int64_t(w) * 4, l.pixels, (int64_t(2 * p + half) * image_width) * 4);
      }
    }
    at += pcd_level_bytes(w, h) + pcd_level_gap;
    w *= 2, h *= 2;
  }
  return true;
}

}  // namespace

void pcd_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  const std::string path = format_path(api);
  tsmallfile f = small_open(path);
  if (!r || !f.file) {
    small_close(f);
    sdk_set_error(api, sdk_format1(pcd_open_text, path).view());
    return;
  }
  int32_t w = pcd_base_width, h = pcd_base_height, count = 0, total = 0;
  uint64_t at = pcd_first_level;
  while (count < pcd_level_limit && at + pcd_level_bytes(w, h) - 1 < f.size) {
    ++count;
    total += h / 2;
    w *= 2, h *= 2;
    at += pcd_level_bytes(w, h) + pcd_level_gap;
  }
  r->width = w / 2, r->height = h / 2;
  tlayerrecord* l = sdk_layer(api, api->image, small_add_layer(api, *r));
  bool read = l != nullptr;
  if (!read) sdk_set_error(api, sdk_format1(pcd_seek_text, "1").view());
  if (read && count > 0) read = pcd_levels(api, f, *l, count, total, r->width);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  // A file that ends before its first level holds no picture at all: the empty layer says nothing
  // of what the file was.
  if (r->in_use && count == 0) sdk_warn_data_ended(api);
  small_close(f);
}
