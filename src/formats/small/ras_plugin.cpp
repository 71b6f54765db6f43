// Sun raster files, read and written: uncompressed 24-bit (blue, green, red) and 32-bit (alpha,
// blue, green, red) rows padded to an even length, after a big-endian header of eight fields. The
// reader checks that every row lies in the file before it makes the image.
#include <cstring>
#include <vector>

#include "formats/small/small_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Translates between the host's pixels, red first with an inverted alpha, and file rows stored
// blue first with an optional leading alpha byte. Reader and writer share ras_row_bytes, so they
// agree on the padding. The reader validates the header before it adds a layer, then converts one
// row at a time. The writer takes its depth from the options item that ras_options creates, writes
// the header, and streams the rows. The modified flag is cleared only after the file has closed
// without error.
constexpr uint32_t ras_magic = 0x59A66A95;
constexpr uint64_t ras_header_bytes = 32;

bool ras_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

// Rounds an odd row up by one byte: 5 pixels at 24 bits take 15 bytes and are stored as 16. Rows
// of 32 bits are already even.
uint64_t ras_row_bytes(uint64_t width, uint32_t depth) { return (width * (depth / 8) + 1) & ~uint64_t(1); }

bool ras_load(tpluginapi* api, tsmallfile& f, timagerecord& r) {
  uint8_t h[ras_header_bytes];
  if (!small_read(f, h, sizeof h)) return ras_fail(api, ras_header_text);
  const uint32_t width = get_be32(h + 4), height = get_be32(h + 8), depth = get_be32(h + 12);
  // The fields at offsets 16 (data length) and 24 are not consulted; the size needed is worked out
  // from the sides and depth instead.
  const uint32_t type = get_be32(h + 20), map_length = get_be32(h + 28);
  if (get_be32(h) != ras_magic) return ras_fail(api, ras_magic_text);
  if (depth != 24 && depth != 32) return ras_fail(api, ras_depth_text);
  if (type > 1) return ras_fail(api, ras_type_text);
  if (map_length != 0) return ras_fail(api, ras_map_text);
  // The upper bound keeps the later casts to int32_t from turning negative.
  if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return ras_fail(api, ras_header_text);
  const uint64_t row_bytes = ras_row_bytes(width, depth);
  // Runs before the image gets its size or a layer, so an oversized or cut file is turned away
  // without allocating rows.
  const tsdkheader check = sdk_header_check(width, height, ras_header_bytes, height, row_bytes, f.size);
  if (check == sdk_header_sides) return ras_fail(api, sdk_size_limit_text);
  if (check == sdk_header_short) return ras_fail(api, ras_data_text);
  r.width = int32_t(width), r.height = int32_t(height);
  const int32_t layer = small_add_layer(api, r);
  if (!layer) return ras_fail(api, ras_data_text);
  std::vector<uint8_t> stored(row_bytes), row(size_t(width) * 4);
  for (int32_t y = 0; y < r.height; ++y) {
    format_row_progress(api, y, r.height);
    if (!small_read(f, stored.data(), stored.size())) return ras_fail(api, ras_data_text);
    const uint8_t* in = stored.data();
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* out = &row[size_t(x) * 4];
      const uint8_t alpha = depth == 32 ? *in++ : 255;
      // Alpha is inverted for the host: a stored 255 becomes 0, and 24-bit pixels, taken as 255,
      // also end up as 0.
      out[2] = in[0], out[1] = in[1], out[0] = in[2], out[3] = uint8_t(255 - alpha);
      in += 3;
    }
    // The padding byte needs no skipping, because the next row is read into the start of the
    // buffer again.
    api->layer_put_row(api->image, layer, 0, y, r.width - 1, row.data());
  }
  return true;
}

// The selection of the radio group starting at options item 1; 24 bits without the item.
uint32_t ras_depth_choice(const tpluginapi* api) {
  // The selection is the third value, so an item with fewer than three cannot be asked.
  if (api->option_count < 1 || !api->options || api->options[0].value_count < 3) return 24;
  return api->options[0].values[2] == 2 ? 32 : 24;
}

}  // namespace

void ras_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tsmallfile f = small_open(format_path(api));
  if (!r || !f.file) {
    small_close(f);
    sdk_set_error(api, ras_header_text);
    return;
  }
  const bool read = ras_load(api, f, *r);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  small_close(f);
}

// The numbers 1 and 2 given to the buttons are what ras_depth_choice tests, and the group must
// stay the first item; change both functions together.
void ras_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_ex(api, "RGB 8-bit", 1, 1, 1, 0);
  insert_radio_ex(api, "RGB 8-bit+Alpha", 2, 1, 1, 0);
}

void ras_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || image->width < 1 || image->height < 1 || image->bytes_per_pixel != 4 || !api->image_data_read) {
    sdk_set_error(api, ras_header_write_text);
    return;
  }
  timagerecord& r = *image;
  const uint32_t depth = ras_depth_choice(api);
  const uint64_t row_bytes = ras_row_bytes(uint64_t(r.width), depth);
  uint8_t h[ras_header_bytes] = {};
  // Type 1 and a map length of 0 are values ras_load accepts. A 5 x 2 image at 24 bits records a
  // data length of 16 * 2 = 32.
  const uint32_t fields[8] = {ras_magic, uint32_t(r.width), uint32_t(r.height), depth,
                              uint32_t(row_bytes * uint64_t(r.height)), 1, 0, 0};
  for (int32_t i = 0; i < 8; ++i) put_be32(h + 4 * i, fields[i]);
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || std::fwrite(h, 1, sizeof h, f) != sizeof h) {
    if (f) std::fclose(f);
    sdk_set_error(api, ras_header_write_text);
    return;
  }
  // Zeroed once: the pixel loop does not touch a padding byte, so it is written as 0 in each row.
  std::vector<uint8_t> source(size_t(r.width) * 4), out(row_bytes, 0);
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    written = api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4);
    uint8_t* o = out.data();
    for (int32_t x = 0; x < r.width; ++x) {
      const uint8_t* p = &source[size_t(x) * 4];
      // Moves o past the alpha byte, so the three colour stores below serve both depths.
      if (depth == 32) *o++ = uint8_t(255 - p[3]);
      o[0] = p[2], o[1] = p[1], o[2] = p[0];
      o += 3;
    }
    written = written && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  }
  // The close runs even after a failed row, so the handle is released, and its own failure also
  // counts as a failed write.
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, ras_write_text);
    return;
  }
  r.modified = 0;
}
