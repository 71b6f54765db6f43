// Reading a GIF file or the host's memory stream: the header and logical screen, the global colour
// table, then the blocks: images (one layer each, an animation from the second on, each frame
// starting as a copy of the one before), extensions (a graphic control extension gives the next
// image its transparent index) and the trailer. The end of the input between or inside blocks ends
// the reading; rows and columns outside the screen are dropped; the frames are bounded in number
// and in the pixel bytes they take together, and a file cut there says so in the run's warning, as
// does one whose image data ends before the image's last line or that ends before its trailer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/gif/gif_format.h"
#include "image/memory/vbuffer.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

struct tgifreader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  bool stream = false;
  // The input read ahead, and a row of the screen: filled before they are read, so never cleared
  // (for the many small files of a folder's thumbnails, clearing them cost more than the reading).
  std::unique_ptr<uint8_t[]> buffer;
  size_t at = 0, length = 0;
  uint64_t file_size = UINT64_MAX;
  int32_t width = 0, height = 0;
  uint8_t global[256][3] = {};
  int32_t global_count = 0;
  uint8_t table[256][3] = {};  // the last colour table read: the slice's palette
  int32_t table_count = 0;
  const uint8_t (*palette)[3] = nullptr;  // the colours of the image being decoded
  bool transparency = false;  // set by a graphic control extension for the next image only
  int32_t transparent_index = 0;
  bool image_transparency = false;  // of the image being decoded (and of the last one)
  int32_t image_index = 0;
  int32_t frames = 0, layer = 0;
  uint64_t decoded = 0;
  bool cut = false;  // an image was left out at the caps on frames and frame pixels
  int32_t left = 0, top = 0, image_width = 0, image_height = 0;
  int32_t rows_done = 0;
  int32_t image_rows = 0;    // lines the decoder gave of the image being decoded
  bool data_ended = false;  // an image's data ended before its last line, or the file before its trailer
  std::unique_ptr<uint8_t[]> row;
};
constexpr int64_t gif_buffer_size = 1 << 16;

int64_t gif_input(void* context, uint8_t* out, int64_t count) {
  auto& g = *static_cast<tgifreader*>(context);
  int64_t got = 0;
  while (got < count) {
    if (g.at == g.length) {
      g.at = 0, g.length = 0;
      if (g.stream) {
        int64_t n = 0;
        if (g.api->stream_read) g.api->stream_read(g.buffer.get(), gif_buffer_size, &n);
        g.length = size_t(std::clamp<int64_t>(n, 0, gif_buffer_size));
      } else {
        g.length = std::fread(g.buffer.get(), 1, size_t(gif_buffer_size), g.file);
      }
      if (g.length == 0) break;
    }
    const size_t n = std::min<size_t>(size_t(count - got), g.length - g.at);
    std::memcpy(out + got, g.buffer.get() + g.at, n);
    g.at += n, got += int64_t(n);
  }
  return got;
}

bool gif_take(tgifreader& g, uint8_t* out, int64_t count) { return gif_input(&g, out, count) == count; }

// Sub-blocks up to their terminator; false when the input ends first.
bool gif_skip_blocks(tgifreader& g) {
  uint8_t n = 0, block[256];
  for (;;) {
    if (!gif_take(g, &n, 1)) return false;
    if (n == 0) return true;
    if (!gif_take(g, block, n)) return false;
  }
}

// An extension after its "!": the graphic control extension's transparency, the others skipped.
// False when the input ends inside it.
bool gif_extension(tgifreader& g) {
  uint8_t label = 0;
  if (!gif_take(g, &label, 1)) return false;
  if (label == 0xF9) {
    uint8_t n = 0, block[256];
    if (!gif_take(g, &n, 1)) return false;
    if (n == 0) return true;
    if (!gif_take(g, block, n)) return false;
    // The extension speaks for the next image only, whether it sets the flag or clears it.
    g.transparency = n >= 4 && (block[0] & 1);
    g.transparent_index = n >= 4 ? block[3] : 0;
  }
  return gif_skip_blocks(g);
}

bool gif_line(void* context, const uint8_t* indices, int32_t r) {
  auto& g = *static_cast<tgifreader*>(context);
  tpluginapi* api = g.api;
  format_row_progress(api, g.rows_done++ % std::max(g.height, 1), g.height);
  ++g.image_rows;
  const int32_t y = g.top + r;
  if (y >= g.height || g.left >= g.width) return true;
  const int32_t x2 = std::min(g.left + g.image_width, g.width) - 1;
  const int32_t n = x2 - g.left + 1;
  uint8_t* p = g.row.get();
  if (g.image_transparency) api->layer_get_row(api->image, g.layer, g.left, y, x2, p);
  for (int32_t i = 0; i < n; ++i, p += 4) {
    const uint8_t v = indices[i];
    // A transparent pixel keeps what the layer holds: nothing in the first frame, the frame before
    // in the later ones.
    if (g.image_transparency && v == g.image_index) continue;
    p[0] = g.palette[v][0], p[1] = g.palette[v][1], p[2] = g.palette[v][2], p[3] = 0;
  }
  api->layer_put_row(api->image, g.layer, g.left, y, x2, g.row.get());
  return true;
}

// Makes layer a copy of the frame before. The store's copy of the pixel buffer leaves the pages
// the frames never drew on without memory, as in the frame before, where copying row by row would
// give every page of the screen memory (and send most of them to the swap file) for each frame.
// The rows are copied only when the store cannot copy.
void gif_copy_frame(tgifreader& g, int32_t layer) {
  tpluginapi* api = g.api;
  const tlayerrecord* before = sdk_layer(api, api->image, g.layer);
  if (tvbufferhandle copy = before ? vbuffer_clone(before->pixels) : 0) {
    tlayerrecord* fresh = sdk_layer(api, api->image, layer);
    vbuffer_free(fresh->pixels);
    fresh->pixels = copy;
    return;
  }
  std::vector<uint8_t> row(size_t(g.width) * 4);
  for (int32_t y = 0; y < g.height; ++y) {
    api->layer_get_row(api->image, g.layer, 0, y, g.width - 1, row.data());
    api->layer_put_row(api->image, layer, 0, y, g.width - 1, row.data());
  }
}

// A new frame's layer: transparent for the first, a copy of the frame before for the others.
bool gif_add_frame(tgifreader& g, timagerecord& r) {
  tpluginapi* api = g.api;
  const int32_t layer = api->add_full_layer(api->image);
  if (layer < 1 || !sdk_layer(api, api->image, layer)) return false;
  if (g.layer >= 1) {
    r.animation = -1;
    gif_copy_frame(g, layer);
  }
  g.layer = layer;
  ++g.frames;
  g.decoded += uint64_t(g.width) * uint64_t(g.height) * 4;
  return true;
}

// An image after its ",": descriptor, local table, data. Stop is set when the reading ends here.
int32_t gif_image(tgifreader& g, timagerecord& r, bool& stop) {
  stop = true;
  uint8_t d[9];
  if (!gif_take(g, d, 9)) return gif_bad_read;
  g.left = get_le16(d), g.top = get_le16(d + 2);
  g.image_width = get_le16(d + 4), g.image_height = get_le16(d + 6);
  g.palette = g.global;
  if (d[8] & 0x80) {
    const int32_t n = 2 << (d[8] & 7);
    if (!gif_take(g, &g.table[0][0], 3 * n)) return gif_bad_read;
    g.table_count = n;
    g.palette = g.table;
  }
  uint8_t code_size = 0;
  if (!gif_take(g, &code_size, 1)) return gif_bad_file;
  g.image_transparency = g.transparency;
  g.image_index = g.transparent_index;
  g.transparency = false;
  if (g.image_width == 0 || g.image_height == 0) {
    stop = !gif_skip_blocks(g);
    return gif_ok;
  }
  const uint64_t frame_bytes = uint64_t(g.width) * uint64_t(g.height) * 4;
  if (g.frames >= gif_max_frames || g.decoded + frame_bytes > gif_max_decoded) {
    g.cut = true;
    return gif_ok;
  }
  if (!gif_add_frame(g, r)) return gif_bad_read;
  g.image_rows = 0;
  const int32_t result = gif_lzw_decode(code_size, g.image_width, g.image_height, d[8] & 0x40,
                                        tgifsource{gif_input, &g}, tgiflines{gif_line, &g});
  // An end code before the last line leaves the frame's other lines as the frame began.
  if (result == gif_ok && g.image_rows < g.image_height) g.data_ended = true;
  stop = result != gif_ok;
  return result;
}

// The slice that carries the palette for saving the image again.
bool gif_slice(tgifreader& g, timagerecord& r) {
  if (r.slice_count < 1 || !r.slices) {
    auto* slice = static_cast<tslicerecord*>(sdk_alloc(g.api, sizeof(tslicerecord)));
    if (!slice) return false;
    new (slice) tslicerecord{};
    r.slices = slice;
    r.slice_count = 1;
  }
  r.current_slice = 1;
  tslicerecord& s = r.slices[0];
  s.x1 = 0, s.y1 = 0, s.x2 = r.width - 1, s.y2 = r.height - 1;
  s.palette_count = g.table_count;
  s.color_count = 256;
  s.palette_choice = 9;
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c) s.palette[i][c] = g.table[i][c];
  s.transparent_index = g.image_transparency ? g.image_index : 0xFFFF;
  return true;
}

int32_t gif_blocks(tgifreader& g, timagerecord& r) {
  uint8_t h[13];
  if (!gif_take(g, h, 13) || std::memcmp(h, "GIF", 3) != 0) return gif_bad_file;
  g.width = get_le16(h + 6), g.height = get_le16(h + 8);
  const int32_t global = h[10] & 0x80 ? 2 << (h[10] & 7) : 0;
  if (g.width == 0 || g.height == 0) return gif_bad_file;
  const tsdkheader check = sdk_header_check(g.width, g.height, 13, uint64_t(global), 3, g.file_size);
  if (check == sdk_header_sides) {
    sdk_set_error(g.api, sdk_size_limit_text);
    return -1;
  }
  if (check == sdk_header_short || (global && !gif_take(g, &g.global[0][0], 3 * global))) return gif_bad_read;
  std::memcpy(g.table, g.global, sizeof g.table);
  g.global_count = g.table_count = global;
  r.width = g.width, r.height = g.height;
  g.row.reset(new uint8_t[size_t(g.width) * 4]);
  int32_t result = gif_ok;
  bool stop = false, trailer = false;
  while (!stop) {
    uint8_t block = 0;
    if (!gif_take(g, &block, 1)) break;
    if (block == ',') {
      result = gif_image(g, r, stop);
    } else if (block == '!') {
      stop = !gif_extension(g);
    } else if (block == ';') {
      trailer = true;
      break;
    }
  }
  if (g.frames == 0 && result == gif_ok) result = gif_bad_file;
  // A file read to its end without meeting the trailer was cut, also when it ends right after a
  // whole frame: frames after it may be missing. The caps stop the reading before the trailer.
  if (result == gif_ok && !trailer && !g.cut) g.data_ended = true;
  return result;
}

}  // namespace

void gif_read(tpluginapi* api, bool from_stream) {
  timagerecord* r = sdk_image(api, api->image);
  if (!r) {
    sdk_set_error(api, gif_result_text(gif_not_found));
    return;
  }
  tgifreader g;
  g.api = api;
  g.stream = from_stream;
  g.buffer.reset(new uint8_t[size_t(gif_buffer_size)]);
  if (!from_stream) {
    const std::string path = format_path(api);
    if (!(g.file = std::fopen(path.c_str(), "rb"))) {
      sdk_set_error(api, gif_result_text(gif_not_found));
      return;
    }
    if (std::fseek(g.file, 0, SEEK_END) == 0) g.file_size = uint64_t(std::max<long>(std::ftell(g.file), 0));
    std::rewind(g.file);
  }
  // The host's layer routines serve only slots in use; a failed read unmarks the slot again.
  r->in_use = -1;
  const int32_t result = gif_blocks(g, *r);
  if (g.file) std::fclose(g.file);
  if (g.frames > 0) {
    r->current_layer = 1;
    if (!gif_slice(g, *r)) sdk_set_error(api, "Not enough memory to open the image.");
  }
  if (result > 0) sdk_set_error(api, gif_result_text(result));
  if (g.cut && g.frames > 0) sdk_set_warning(api, sdk_format1(gif_frames_cut_text, std::to_string(g.frames)).view());
  if (g.data_ended && g.frames > 0) sdk_warn_data_ended(api);
  r->in_use = result == gif_ok && g.frames > 0 && plugin_load(api->ok) ? -1 : 0;
}
