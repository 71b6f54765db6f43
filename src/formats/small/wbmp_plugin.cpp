// Wireless Bitmaps (type 0), read and written through a file or the host's memory stream, which
// the web optimiser uses for its size estimates and previews. Pixels are one bit each, set for
// white. The writer takes the optimiser's two-colour result and sets the bits of the lighter of
// the two palette entries, whichever index the optimiser gave it. Read and write errors are
// reported rather than leaving a short picture or file without a word.
#include <algorithm>
#include <vector>

#include "formats/small/small_format.h"
#include "os/checked.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t wbmp_no_transparency = 0xFFFF, wbmp_max_side = 16383;

struct twbmpsource {
  tpluginapi* api;
  bool stream;
  tsmallfile file;
};

bool wbmp_get(twbmpsource& s, void* destination, size_t count) {
  if (!s.stream) return small_read(s.file, destination, count);
  int64_t got = 0;
  if (s.api->stream_read) s.api->stream_read(destination, int64_t(count), &got);
  return got == int64_t(count);
}

// A multi-byte integer of one or two bytes; 0 for a longer one. False when the source ends.
bool wbmp_get_integer(twbmpsource& s, uint32_t& value) {
  uint8_t b[2];
  if (!wbmp_get(s, b, 1)) return false;
  if (b[0] < 128) {
    value = b[0];
    return true;
  }
  if (!wbmp_get(s, b + 1, 1)) return false;
  value = b[1] < 128 ? uint32_t((b[0] & 0x7F) << 7 | b[1]) : 0;
  return true;
}

bool wbmp_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

// False with the message; true also for a file of another type, which is left without a word.
bool wbmp_load(twbmpsource& s, timagerecord& r, bool& made) {
  tpluginapi* api = s.api;
  uint8_t h[2];
  if (!wbmp_get(s, h, 2)) return wbmp_fail(api, wbmp_header_text);
  if (h[0] != 0 || h[1] != 0) return true;
  uint32_t width = 0, height = 0;
  if (!wbmp_get_integer(s, width) || !wbmp_get_integer(s, height)) return wbmp_fail(api, wbmp_header_text);
  if (width == 0 || height == 0) return wbmp_fail(api, wbmp_size_text);
  const uint64_t row_bytes = (width + 7) / 8;
  if (!sdk_sides_ok(width, height)) return wbmp_fail(api, sdk_size_limit_text);
  // A file must hold every row before the image is made; the stream's length is not known.
  if (!s.stream && !span_fits(uint64_t(std::ftell(s.file.file)), height, row_bytes, s.file.size))
    return wbmp_fail(api, wbmp_read_text);
  r.width = int32_t(width), r.height = int32_t(height);
  const int32_t layer = small_add_layer(api, r);
  if (!layer) return wbmp_fail(api, wbmp_read_text);
  made = true;
  std::vector<uint8_t> stored(row_bytes), row(size_t(width) * 4);
  for (int32_t y = 0; y < r.height; ++y) {
    format_row_progress(api, y, r.height);
    if (!wbmp_get(s, stored.data(), stored.size())) return wbmp_fail(api, wbmp_read_text);
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t v = (stored[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      uint8_t* p = &row[size_t(x) * 4];
      p[0] = p[1] = p[2] = v, p[3] = 0;
    }
    api->layer_put_row(api->image, layer, 0, y, r.width - 1, row.data());
  }
  return true;
}

// The file's bytes for the record's rectangle of the optimiser's index plane; false with the message.
bool wbmp_encode(tpluginapi* api, const timagerecord& r, std::vector<uint8_t>& out) {
  const int32_t number = api->slice ? api->slice : 1;
  if (number < 1 || number > r.slice_count || !r.slices || !r.web_data_buffer)
    return wbmp_fail(api, wbmp_optimize_text);
  const tslicerecord& slice = r.slices[number - 1];
  if (slice.transparent_index != wbmp_no_transparency) return wbmp_fail(api, wbmp_transparency_text);
  if (slice.palette_count != 2) return wbmp_fail(api, wbmp_colors_text);
  const int64_t width = int64_t(api->x2) - api->x1 + 1, height = int64_t(api->y2) - api->y1 + 1;
  if (width > wbmp_max_side || height > wbmp_max_side) return wbmp_fail(api, wbmp_big_text);
  if (width < 1 || height < 1 || api->x1 < 0 || api->y1 < 0 || api->x2 >= r.width || api->y2 >= r.height)
    return wbmp_fail(api, wbmp_write_text);
  auto light = [&](int32_t i) { return slice.palette[i][0] + slice.palette[i][1] + slice.palette[i][2]; };
  const uint8_t white = light(0) > light(1) ? 0 : 1;
  out.assign(2, 0);
  uint8_t number_bytes[2];
  out.insert(out.end(), number_bytes, number_bytes + wbmp_put_integer(uint32_t(width), number_bytes));
  out.insert(out.end(), number_bytes, number_bytes + wbmp_put_integer(uint32_t(height), number_bytes));
  const size_t row_bytes = size_t(width + 7) / 8;
  std::vector<uint8_t> indices(static_cast<size_t>(width)), bits(row_bytes);
  for (int32_t y = 0; y < height; ++y) {
    format_row_progress(api, y, int32_t(height));
    if (!api->buffer_read(r.web_data_buffer, int64_t(api->y1 + y) * r.width + api->x1, indices.data(), width))
      return wbmp_fail(api, wbmp_write_text);
    std::fill(bits.begin(), bits.end(), 0);
    for (int32_t x = 0; x < width; ++x)
      if (indices[size_t(x)] == white) bits[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return true;
}

tmenurecord* wbmp_list(tpluginapi* api) {
  if (!api->list_start || !api->list_add || !api->list_get) return nullptr;
  api->list_start(0);
  for (const char* t : {"WBM", "WBMP", "WAP"}) api->list_add(t, 0);
  return api->list_get();
}

}  // namespace

void wbmp_read(tpluginapi* api, bool from_stream) {
  timagerecord* r = sdk_image(api, api->image);
  twbmpsource s{api, from_stream, {}};
  if (!from_stream) s.file = small_open(format_path(api));
  if (!r || (!from_stream && !s.file.file)) {
    small_close(s.file);
    sdk_set_error(api, wbmp_open_text);
    return;
  }
  bool made = false;
  const bool read = wbmp_load(s, *r, made);
  r->in_use = made && read && plugin_load(api->ok) ? -1 : 0;
  small_close(s.file);
}

void wbmp_write(tpluginapi* api, bool to_stream) {
  timagerecord* image = sdk_image(api, api->image);
  std::vector<uint8_t> out;
  if (!image || !image->in_use) {
    sdk_set_error(api, wbmp_optimize_text);
    return;
  }
  if (!wbmp_encode(api, *image, out)) return;
  if (to_stream) {
    if (!api->stream_write) {
      sdk_set_error(api, wbmp_create_text);
      return;
    }
    api->stream_write(out.data(), int64_t(out.size()));
    return;
  }
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || std::fwrite(out.data(), 1, 2, f) != 2) {
    if (f) std::fclose(f);
    sdk_set_error(api, wbmp_create_text);
    return;
  }
  bool written = std::fwrite(out.data() + 2, 1, out.size() - 2, f) == out.size() - 2;
  if (std::fclose(f) != 0) written = false;
  if (!written) sdk_set_error(api, wbmp_write_text);
}

void wbmp_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio(api, "WBM Extension", 1, 1, 1);
  insert_radio(api, "WBMP Extension", 2, 1, 1);
  insert_radio(api, "WAP Extension", 3, 1, 1);
}

void wbmp_web_options(tpluginapi* api) {
  tmenurecord* list = wbmp_list(api);
  sdk_clear_items(api);
  insert_dropdown(api, "Extension:", 1, list);
}
