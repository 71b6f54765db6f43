// Reading an uncompressed true-colour Targa file: the 18-byte header, the identification field and
// colour map skipped, then the rows bottom-up (or top-down when the descriptor's bit 5 says so).
// Sides and the whole pixel data are checked against the file before the image is made.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/tga/tga_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Loads a Targa file into one new layer of the host's image. tga_read opens and measures the file,
// then runs tga_header and tga_rows in that order, all sharing this struct. The header step checks
// the sides and file length, leaves the file at the first pixel and sets the fields that the row
// step relies on. Either step reports its own error and returns false, and tga_read then clears
// the image's in-use mark and closes the file.
struct ttgareader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  uint64_t file_size = 0;
  int32_t width = 0, height = 0, bits = 0, bytes = 0;
  bool top_down = false;
};

bool tga_fail(ttgareader& t, const char* text) {
  sdk_set_error(t.api, text);
  return false;
}

bool tga_header(ttgareader& t, timagerecord& r) {
  uint8_t h[18];
  if (std::fread(h, 1, 3, t.file) != 3) return tga_fail(t, tga_read_text);
  // Tested after three bytes, so a short file of another type is reported as unsupported rather
  // than as a read error.
  if (h[2] != 2) return tga_fail(t, tga_type_text);
  if (std::fread(h + 3, 1, 15, t.file) != 15) return tga_fail(t, tga_read_text);
  const int32_t map_length = int16_t(get_le16(h + 5));
  const int32_t map_bits = h[7];
  t.width = int16_t(get_le16(h + 12)), t.height = int16_t(get_le16(h + 14));
  t.bits = h[16];
  t.top_down = h[17] & 0x20;
  uint64_t skip = h[0];
  // The map is skipped only when byte 1 declares one, and an unknown entry depth adds nothing.
  // With a 10-byte identification field and 256 entries of 24 bits, skip is 10 + 768 = 778 and the
  // pixels start at offset 796.
  if (h[1] == 1 && map_length > 0) {
    const int32_t entry = map_bits == 15 || map_bits == 16 ? 2 : map_bits == 24 ? 3 : map_bits == 32 ? 4 : 0;
    skip += uint64_t(map_length) * uint64_t(entry);
  }
  t.bytes = t.bits == 15 || t.bits == 16 ? 2 : t.bits == 24 ? 3 : t.bits == 32 ? 4 : 0;
  if (!t.bytes) return tga_fail(t, tga_depth_text);
  // Sides of 0 or below (the fields are signed) are a broken header, not a large picture.
  if (t.width < 1 || t.height < 1) return tga_fail(t, tga_read_text);
  const tsdkheader check = sdk_header_check(t.width, t.height, 18 + skip, uint64_t(std::max(t.height, 0)),
                                            uint64_t(std::max(t.width, 0)) * uint64_t(t.bytes), t.file_size);
  if (check == sdk_header_sides) return tga_fail(t, sdk_size_limit_text);
  if (check == sdk_header_short || std::fseek(t.file, long(18 + skip), SEEK_SET) != 0)
    return tga_fail(t, tga_read_text);
  // The record takes the sides only after every check has passed.
  r.width = t.width, r.height = t.height;
  return true;
}

bool tga_rows(ttgareader& t) {
  tpluginapi* api = t.api;
  const int32_t layer = api->add_full_layer(api->image);
  tlayerrecord* l = sdk_layer(api, api->image, layer);
  if (!l) return tga_fail(t, "Not enough memory to open the image.");
  std::vector<uint8_t> stored(size_t(t.width) * size_t(t.bytes)), row(size_t(t.width) * 4);
  const int64_t row_size = int64_t(t.width) * 4;
  for (int32_t y = 0; y < t.height; ++y) {
    format_row_progress(api, y, t.height);
    if (std::fread(stored.data(), 1, stored.size(), t.file) != stored.size()) return tga_fail(t, tga_read_text);
    const uint8_t* in = stored.data();
    uint8_t* out = row.data();
    for (int32_t x = 0; x < t.width; ++x, in += t.bytes, out += 4) {
      if (t.bytes == 2) {
        const uint32_t v = get_le16(in);
        // Five bits scale by 8, so 31 becomes 248, and the writer's shift by 3 gives 31 again. The
        // top bit is ignored.
        out[0] = uint8_t(((v >> 10) & 31) * 8), out[1] = uint8_t(((v >> 5) & 31) * 8), out[2] = uint8_t((v & 31) * 8);
        out[3] = 0;
      } else {
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
        // The file stores opacity and the layer transparency: 255 in the file becomes 0 here.
        out[3] = t.bytes == 4 ? uint8_t(255 - in[3]) : 0;
      }
    }
    // In a bottom-up file of 100 rows, the first row read goes to row 99.
    const int32_t target = t.top_down ? y : t.height - 1 - y;
    api->buffer_write(row.data(), row_size, l->pixels, int64_t(target) * row_size);
  }
  return true;
}

}  // namespace

void tga_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  ttgareader t;
  t.api = api;
  const std::string path = format_path(api);
  // A null record short-circuits the open, so this exit has no file to close.
  if (!r || !(t.file = std::fopen(path.c_str(), "rb"))) {
    sdk_set_error(api, tga_read_text);
    return;
  }
  std::setvbuf(t.file, nullptr, _IOFBF, 1 << 16);
  if (std::fseek(t.file, 0, SEEK_END) == 0) t.file_size = uint64_t(std::max<long>(std::ftell(t.file), 0));
  std::rewind(t.file);
  bool read = tga_header(t, *r);
  if (read) {
    // The mark must be set before tga_rows, since the host adds layers only to images in use.
    r->in_use = -1;
    read = tga_rows(t);
  }
  // A cleared api->ok also drops the image, even when all rows were read.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  std::fclose(t.file);
}
