// Reading a PCX file: the 128-byte header checked in the order of its messages, the 256-colour
// palette at the end of a one-plane file, then one run-length stream per scan line (the planes of
// a row one after the other). A run past the scan line is cut there, and data that ends early
// reads as zeros, never as bytes of an earlier row, with the warning that the picture is incomplete;
// data too short to code half the rows is refused.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/pcx/pcx_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

struct tpcxreader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  uint64_t file_size = 0;
  uint64_t data_left = 0;  // bytes of pixel data not read yet
  bool ended = false;      // a scan line wanted more data than the file holds
  uint8_t buffer[8192];
  size_t at = 0, length = 0;
  int32_t width = 0, height = 0, planes = 0, bytes_per_line = 0;
  uint8_t palette[256][3] = {};
};

bool pcx_fail(tpcxreader& p, const char* text) {
  sdk_set_error(p.api, text);
  return false;
}

// The next byte of the pixel data; 0 once it has ended.
inline uint8_t pcx_byte(tpcxreader& p) {
  if (p.at == p.length) {
    p.at = 0;
    p.length = p.data_left ? std::fread(p.buffer, 1, size_t(std::min<uint64_t>(sizeof p.buffer, p.data_left)), p.file)
                           : 0;
    p.data_left -= p.length;
    if (p.length == 0) {
      p.ended = true;
      return 0;
    }
  }
  return p.buffer[p.at++];
}

bool pcx_header(tpcxreader& p, timagerecord& r) {
  uint8_t h[128];
  if (std::fread(h, 1, 128, p.file) != 128 || h[0] != 10) return pcx_fail(p, pcx_open_text);
  if (h[3] != 8) return pcx_fail(p, pcx_depth_text);
  p.planes = h[65];
  if (p.planes != 1 && p.planes != 3 && p.planes != 4) return pcx_fail(p, pcx_planes_text);
  if (h[2] != 1) return pcx_fail(p, pcx_encoding_text);
  const int32_t x_min = int16_t(get_le16(h + 4)), y_min = int16_t(get_le16(h + 6));
  const int32_t x_max = int16_t(get_le16(h + 8)), y_max = int16_t(get_le16(h + 10));
  p.bytes_per_line = get_le16(h + 66);
  if (x_max < x_min || y_max < y_min) return pcx_fail(p, pcx_open_text);
  p.width = x_max - x_min + 1, p.height = y_max - y_min + 1;
  const uint64_t palette_bytes = p.planes == 1 ? 769 : 0;
  const tsdkheader check = sdk_header_check(p.width, p.height, 128, palette_bytes, 1, p.file_size);
  if (check == sdk_header_sides) return pcx_fail(p, sdk_size_limit_text);
  if (p.bytes_per_line < p.width) return pcx_fail(p, pcx_open_text);
  if (check == sdk_header_short) return pcx_fail(p, p.planes == 1 ? pcx_palette_text : pcx_open_text);
  if (p.planes == 1) {
    uint8_t marker = 0;
    if (std::fseek(p.file, long(p.file_size - 769), SEEK_SET) != 0 || std::fread(&marker, 1, 1, p.file) != 1 ||
        marker != 12 || std::fread(p.palette, 1, 768, p.file) != 768)
      return pcx_fail(p, pcx_palette_text);
    if (std::fseek(p.file, 128, SEEK_SET) != 0) return pcx_fail(p, pcx_open_text);
  }
  p.data_left = p.file_size - 128 - palette_bytes;
  // Every 63 bytes of a scan line take at least two bytes of data. A file whose data could not code
  // even half of its rows is no picture of that size (a few bytes naming 16000 x 16000): it is
  // refused before anything is made, while a file cut short further on still reads with zeros.
  const uint64_t packets = (uint64_t(p.planes) * uint64_t(p.bytes_per_line) + 62) / 63;
  if (!span_fits(0, (uint64_t(p.height) + 1) / 2, packets * 2, p.data_left)) return pcx_fail(p, pcx_open_text);
  r.width = p.width, r.height = p.height;
  return true;
}

void pcx_scan_line(tpcxreader& p, uint8_t* line, int32_t length) {
  int32_t i = 0;
  while (i < length) {
    const uint8_t b = pcx_byte(p);
    if ((b & 0xC0) != 0xC0) {
      line[i++] = b;
      continue;
    }
    const uint8_t v = pcx_byte(p);
    const int32_t n = std::min<int32_t>(b & 63, length - i);
    std::fill(line + i, line + i + n, v);
    i += n;
  }
}

bool pcx_rows(tpcxreader& p) {
  tpluginapi* api = p.api;
  const int32_t layer = api->add_full_layer(api->image);
  tlayerrecord* l = sdk_layer(api, api->image, layer);
  if (!l) return pcx_fail(p, "Not enough memory to open the image.");
  const int32_t length = p.planes * p.bytes_per_line;
  std::vector<uint8_t> line(static_cast<size_t>(length)), row(size_t(p.width) * 4);
  const int64_t row_size = int64_t(p.width) * 4;
  const int32_t bpl = p.bytes_per_line;
  for (int32_t y = 0; y < p.height; ++y) {
    format_row_progress(api, y, p.height);
    pcx_scan_line(p, line.data(), length);
    uint8_t* out = row.data();
    const uint8_t* in = line.data();
    for (int32_t x = 0; x < p.width; ++x, out += 4) {
      if (p.planes == 1) {
        const uint8_t* e = p.palette[in[x]];
        out[0] = e[0], out[1] = e[1], out[2] = e[2], out[3] = 0;
      } else {
        out[0] = in[x], out[1] = in[bpl + x], out[2] = in[2 * bpl + x];
        out[3] = p.planes == 4 ? uint8_t(255 - in[3 * bpl + x]) : 0;
      }
    }
    api->buffer_write(row.data(), row_size, l->pixels, int64_t(y) * row_size);
  }
  return true;
}

}  // namespace

void pcx_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tpcxreader p;
  p.api = api;
  const std::string path = format_path(api);
  if (!r || !(p.file = std::fopen(path.c_str(), "rb"))) {
    sdk_set_error(api, pcx_open_text);
    return;
  }
  if (std::fseek(p.file, 0, SEEK_END) == 0) p.file_size = uint64_t(std::max<long>(std::ftell(p.file), 0));
  std::rewind(p.file);
  bool read = pcx_header(p, *r);
  if (read) {
    r->in_use = -1;
    read = pcx_rows(p);
    if (read && p.ended) sdk_warn_data_ended(api);
  }
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  std::fclose(p.file);
}
