// Writing the web optimiser's result as a single-image GIF89a: the slice's palette as the global
// colour table, the record's rectangle of the index buffer as the one image, to a file or to the
// host's memory stream. No extension block is written. The rows are coded as they are read and the
// bytes go out in pieces, so a save holds no copy of the plane nor of the file.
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

// Where the file's bytes go: the file, or the host's memory stream.
struct tgifsink {
  tpluginapi* api;
  std::FILE* file;
  bool stored = true;
};

// Sends out's bytes on and empties it; a failed write is remembered.
void gif_send(tgifsink& sink, std::vector<uint8_t>& out) {
  if (sink.file) {
    sink.stored = sink.stored && std::fwrite(out.data(), 1, out.size(), sink.file) == out.size();
  } else if (sink.stored) {
    sink.api->stream_write(out.data(), int64_t(out.size()));
  }
  out.clear();
}

// Writes the file for the rectangle: header, colour table, descriptor, then the data coded row by
// row and sent on every 64 KB, and the trailer; false when a write failed.
bool gif_encode(tpluginapi* api, const timagerecord& r, const tslicerecord& slice, tgifsink& sink) {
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
  std::vector<uint8_t> out(h, d + 10);
  out.reserve(size_t(1) << 17);
  tgifencoder coder;
  gif_encoder_start(coder, bits, out);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    format_row_progress(api, y, height);
    if (!api->buffer_read(r.web_data_buffer, int64_t(y1 + y) * r.width + x1, row.data(), width))
      std::memset(row.data(), 0, row.size());
    gif_encoder_add(coder, row.data(), width, out);
    if (out.size() >= size_t(1) << 16) gif_send(sink, out);
  }
  gif_encoder_end(coder, out);
  out.push_back(';');
  gif_send(sink, out);
  return sink.stored;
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
  tgifsink sink{api, nullptr};
  if (to_stream) {
    sink.stored = api->stream_write != nullptr;
  } else {
    sink.file = std::fopen(format_path(api).c_str(), "wb");
    sink.stored = sink.file != nullptr;
  }
  bool stored = sink.stored && gif_encode(api, r, r.slices[number - 1], sink);
  if (sink.file && std::fclose(sink.file) != 0) stored = false;
  if (!stored) {
    sdk_set_error(api, gif_result_text(gif_not_found));
    return;
  }
  if (!to_stream) image->modified = 0;
}
