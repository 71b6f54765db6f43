// The program's pattern files (".gtx"), read and written: a header of sizes and a counted name, a
// 23 x 23 preview, then the pattern's RGB rows. The start-up pattern library reads the same layout
// (app/resources/patterns.cpp), as does the generator of the shipped patterns.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/small/small_format.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Converts between the host's four-byte pixels and a file of packed three-byte rows that follow a
// header of variable length. Reading works out where the pixels start from the name's length and
// the preview's sides, skips both, and fills one new layer row by row. Writing builds the whole
// head in memory first, then streams the rows from the host's image data. Failures set an error
// text; a failed read also leaves the image marked as not in use, and a failed write leaves its
// modified flag alone.
constexpr uint64_t gtx_sizes_at = 4, gtx_name_at = 21;

bool gtx_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

bool gtx_put(std::FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

// Tag, sizes, counted name and preview.
std::string gtx_head(tpluginapi* api, const timagerecord& r) {
  uint8_t h[gtx_name_at] = {'G', 'T', 'X', 0x1A};
  put_le32(h + 4, gtx_preview_side), put_le32(h + 8, gtx_preview_side);
  put_le32(h + 12, uint32_t(r.width)), put_le32(h + 16, uint32_t(r.height));
  // The size is appended to the name before the cut to 255, the most that the count byte at offset
  // 20 can hold, so a long name loses part of the suffix.
  std::string name = std::string(r.name.view()) + " (" + std::to_string(r.width) + "x" + std::to_string(r.height) + ")";
  name.resize(std::min<size_t>(name.size(), 255));
  h[20] = uint8_t(name.size());
  std::string out(reinterpret_cast<const char*>(h), sizeof h);
  out += name;
  const int32_t layer = std::max(r.current_layer, 1);
  for (int32_t s = 0; s < gtx_preview_side; ++s)
    for (int32_t t = 0; t < gtx_preview_side; ++t) {
      // Starts white, so the preview is plain white when the host offers no pixel reader.
      uint8_t pixel[4] = {255, 255, 255, 255};
      if (api->layer_get_pixel)
        api->layer_get_pixel(api->image, layer, gtx_preview_at(t, r.width), gtx_preview_at(s, r.height), pixel);
      out.append(reinterpret_cast<const char*>(pixel), 3);
    }
  return out;
}

bool gtx_load(tpluginapi* api, tsmallfile& f, timagerecord& r) {
  // Holds offsets 4 to 20 of the file, so h[16] is the name's count byte at offset 20.
  uint8_t h[gtx_name_at - gtx_sizes_at];
  if (!small_seek(f, gtx_sizes_at) || !small_read(f, h, sizeof h)) return gtx_fail(api, gtx_read_text);
  const int32_t pw = int32_t(get_le32(h)), ph = int32_t(get_le32(h + 4));
  const int32_t width = int32_t(get_le32(h + 8)), height = int32_t(get_le32(h + 12));
  const uint64_t preview_at = gtx_name_at + h[16];
  // Negative preview sides must go before the casts to unsigned below, where they would become
  // huge; a side of 0 just means no preview bytes.
  if (pw < 0 || ph < 0 || width < 1 || height < 1) return gtx_fail(api, gtx_read_text);
  if (!sdk_sides_ok(width, height)) return gtx_fail(api, sdk_size_limit_text);
  uint64_t pixels_at = 0;
  // With a 12-byte name and a 23 x 23 preview the pixels start at 21 + 12 + 1587 = 1620. Two sides
  // below 2^31 times 3 still fit in 64 bits, so the addition is the step that needs the check.
  if (!checked_add(preview_at, uint64_t(pw) * uint64_t(ph) * 3, &pixels_at) || !small_seek(f, pixels_at))
    return gtx_fail(api, gtx_read_text);
  r.width = width, r.height = height;
  const int32_t layer = small_add_layer(api, r);
  if (!layer) return gtx_fail(api, gtx_read_text);
  // Rows past the end of a cut file are never written, so their pages take no memory.
  std::vector<uint8_t> stored(size_t(width) * 3), row(size_t(width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    format_row_progress(api, y, height);
    if (!small_read(f, stored.data(), stored.size())) return gtx_fail(api, gtx_data_read_text);
    for (int32_t x = 0; x < width; ++x) {
      std::memcpy(&row[size_t(x) * 4], &stored[size_t(x) * 3], 3);
      // The host's fourth byte is 0 for an opaque pixel.
      row[size_t(x) * 4 + 3] = 0;
    }
    api->layer_put_row(api->image, layer, 0, y, width - 1, row.data());
  }
  return true;
}

}  // namespace

void gtx_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tsmallfile f = small_open(format_path(api));
  if (!r || !f.file) {
    small_close(f);
    sdk_set_error(api, gtx_read_text);
    return;
  }
  const bool read = gtx_load(api, f, *r);
  // The image counts as loaded only if the rows were read and the host's ok flag is still set
  // afterwards.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  small_close(f);
}

void gtx_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || image->width < 1 || image->height < 1 || image->bytes_per_pixel != 4 || !api->image_data_read) {
    sdk_set_error(api, gtx_write_text);
    return;
  }
  timagerecord& r = *image;
  if (r.width > gtx_max_width || r.height > gtx_max_height) {
    sdk_set_error(api, gtx_size_text);
    return;
  }
  // Built before the file is opened, since opening with "wb" empties an existing file; the checks
  // above also come first for that reason.
  const std::string head = gtx_head(api, r);
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || !gtx_put(f, head.data(), head.size())) {
    if (f) std::fclose(f);
    sdk_set_error(api, gtx_write_text);
    return;
  }
  std::vector<uint8_t> source(size_t(r.width) * 4), out(size_t(r.width) * 3);
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    written = api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4);
    for (int32_t x = 0; x < r.width; ++x) std::memcpy(&out[size_t(x) * 3], &source[size_t(x) * 4], 3);
    // A row the host failed to deliver is not written, and the loop then ends.
    written = written && gtx_put(f, out.data(), out.size());
  }
  // Buffered bytes may reach the disk only at the close, so its failure counts as a failed write.
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, gtx_data_write_text);
    return;
  }
  r.modified = 0;
}
