// Writing the web optimiser's result as a single-image GIF89a: the slice's palette as the global
// colour table, the record's rectangle of the index buffer as the one image, to a file or to the
// host's memory stream. No extension block is written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/gif/gif_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The file's bytes for the rectangle: header, colour table, descriptor, data, trailer; the result
// code of the encoder.
int32_t gif_encode(tpluginapi* api, const timagerecord& r, const tslicerecord& slice, std::vector<uint8_t>& out) {
  const int32_t x1 = api->x1, y1 = api->y1;
  const int32_t width = api->x2 - x1 + 1, height = api->y2 - y1 + 1;
  const int32_t count = std::clamp(slice.palette_count, 1, 256);
  const int32_t bits = gif_table_bits(count);
  uint8_t h[13 + 768 + 10] = {};
  std::memcpy(h, "GIF89a", 6);
  put_le16(h + 6, uint16_t(width));
  put_le16(h + 8, uint16_t(height));
  h[10] = uint8_t(0x80 + (bits - 1) * 16 + (bits - 1));
  const int32_t entries = 1 << bits;
  for (int32_t i = 0; i < count; ++i)
    for (int32_t c = 0; c < 3; ++c) h[13 + 3 * i + c] = slice.palette[i][c];
  uint8_t* d = h + 13 + 3 * entries;
  d[0] = ',';
  put_le16(d + 5, uint16_t(width));
  put_le16(d + 7, uint16_t(height));
  out.assign(h, d + 10);
  std::vector<uint8_t> indices(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    format_row_progress(api, y, height);
    uint8_t* row = indices.data() + size_t(y) * size_t(width);
    if (!api->buffer_read(r.web_data_buffer, int64_t(y1 + y) * r.width + x1, row, width))
      std::memset(row, 0, size_t(width));
  }
  const bool encoded = gif_lzw_encode(indices.data(), int64_t(indices.size()), bits, out);
  // The trailer ends the file even when the encoder failed.
  out.push_back(';');
  return encoded ? gif_ok : gif_unexpected_end;
}

}  // namespace

void gif_write(tpluginapi* api, bool to_stream) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use) {
    sdk_set_error(api, gif_one_slice_text);
    return;
  }
  const timagerecord& r = *image;
  const int32_t number = api->slice ? api->slice : 1;
  if ((!api->slice && r.slice_count != 1) || number > r.slice_count || !r.slices || !r.web_data_buffer) {
    sdk_set_error(api, gif_one_slice_text);
    return;
  }
  if (api->x1 < 0 || api->y1 < 0 || api->x2 < api->x1 || api->y2 < api->y1 || api->x2 >= r.width ||
      api->y2 >= r.height || api->x2 - api->x1 >= 65535 || api->y2 - api->y1 >= 65535) {
    sdk_set_error(api, gif_result_text(gif_bad_file));
    return;
  }
  std::vector<uint8_t> out;
  const int32_t result = gif_encode(api, r, r.slices[number - 1], out);
  bool stored;
  if (to_stream) {
    stored = api->stream_write != nullptr;
    if (stored) api->stream_write(out.data(), int64_t(out.size()));
  } else {
    const std::string path = format_path(api);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    stored = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f && std::fclose(f) != 0) stored = false;
  }
  if (!stored) {
    sdk_set_error(api, gif_result_text(gif_not_found));
    return;
  }
  if (result != gif_ok) {
    sdk_set_error(api, gif_result_text(result));
    return;
  }
  if (!to_stream) image->modified = 0;
}
