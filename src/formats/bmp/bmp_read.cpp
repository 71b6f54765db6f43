// Reading a Windows bitmap: the file header and the info header (40 bytes or longer, or the OS/2
// forms: the 12-byte core header, whose sides are 16-bit and whose palette entries are 3 bytes, and
// the 16..64-byte headers whose fields end where the header does), the palette found right after the
// info header, the bit-field masks of compression 3, and the rows from the pixel-data offset,
// bottom-up or (negative height) top-down. Everything the headers name is checked against the
// file's length before the image is made; the pixels of 8 to 32 bits go through the clipboard's DIB
// row reader, so both read one bitmap alike.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/bmp/bmp_format.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/dib_codec.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint64_t bmp_file_header = 14;
constexpr uint64_t bmp_info_min = 40;
constexpr uint64_t bmp_core_info = 12;  // OS/2 1.x
constexpr uint64_t bmp_os2_info = 64;   // the longest OS/2 2.x header, whose compression 3 is no bit field

// An OS/2 header: fields past its end read as zero, and its compression numbers are not Windows'
// (3 is a Huffman code), so only 0 is read.
bool bmp_os2_header(uint64_t info) { return info == bmp_core_info || (info >= 16 && info < bmp_info_min) || info == bmp_os2_info; }

struct tbmpreader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  uint64_t file_size = 0;
  tdibplan plan;
  int32_t bits = 0;           // as the file says: 15 stays 15
  uint32_t alpha_mask = 0;    // bit fields with a fourth mask
  uint64_t row_bytes = 0;     // of one stored row without its padding
  int32_t layer = 0;
};

bool bmp_fail(tbmpreader& b, const std::string& text) {
  sdk_set_error(b.api, text);
  return false;
}

// The headers: signature, header size, compression and depth checks in the order of their
// messages, the palette, the masks, and the rows checked against the file.
bool bmp_plan(tbmpreader& b, timagerecord& r) {
  // The fields of the longest header, laid out as a 40-byte one: zero past the header's end.
  uint8_t h[bmp_file_header + 124] = {};
  if (std::fread(h, 1, bmp_file_header + 4, b.file) != bmp_file_header + 4) return bmp_fail(b, bmp_open_text);
  if (h[0] != 'B' || h[1] != 'M') return bmp_fail(b, bmp_signature_text);
  const uint64_t info = get_le32(h + 14);
  if (info < bmp_core_info || (info > bmp_core_info && info < 16))
    return bmp_fail(b, sdk_format1(bmp_header_text, std::to_string(info)).str());
  // The part of the header the 40-byte layout names must be there; a longer header's rest is checked below.
  const uint64_t head = std::min(info, bmp_info_min) - 4;
  if (std::fread(h + bmp_file_header + 4, 1, head, b.file) != head) return bmp_fail(b, bmp_open_text);
  uint64_t entry_size = 4;
  if (info == bmp_core_info) {
    // 16-bit width, height, planes and bits moved to their 40-byte places.
    uint8_t core[8];
    std::memcpy(core, h + bmp_file_header + 4, 8);
    std::memset(h + bmp_file_header + 4, 0, 8);
    put_le32(h + 18, get_le16(core)), put_le32(h + 22, get_le16(core + 2));
    put_le16(h + 26, get_le16(core + 4)), put_le16(h + 28, get_le16(core + 6));
    entry_size = 3;
  }
  const uint32_t compression = get_le32(h + 30);
  const int32_t bits = get_le16(h + 28);
  if ((compression != 0 && compression != 3) || (compression != 0 && bmp_os2_header(info)))
    return bmp_fail(b, sdk_format1(bmp_compression_text, std::to_string(compression)).str());
  if (bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
    return bmp_fail(b, sdk_format1(bmp_bits_text, std::to_string(bits)).str());
  if (!span_fits(bmp_file_header, info, 1, b.file_size)) return bmp_fail(b, bmp_format_text);
  const uint64_t more = info > bmp_info_min ? std::min<uint64_t>(info, 124) - bmp_info_min : 0;
  if (more && std::fread(h + bmp_file_header + bmp_info_min, 1, more, b.file) != more)
    return bmp_fail(b, bmp_format_text);
  const int64_t width = int32_t(get_le32(h + 18));
  const int64_t height = int32_t(get_le32(h + 22));
  const int64_t rows = height < 0 ? -height : height;
  const uint64_t data_at = get_le32(h + 10);
  b.bits = bits;
  b.plan.width = int32_t(width > 0 && width <= 16000 ? width : 0);
  b.plan.height = int32_t(rows > 0 && rows <= 16000 ? rows : 0);
  b.plan.top_down = height < 0;
  b.plan.pixels.bits = bits == 15 ? 16 : bits;
  b.plan.pixels.compression = compression;
  b.plan.pixels.masks[0] = 0x7C00, b.plan.pixels.masks[1] = 0x03E0, b.plan.pixels.masks[2] = 0x001F;
  if (compression == 3 && (bits == 16 || bits == 32)) {
    // The masks follow a 40-byte header, and lie at the same place inside a longer one.
    uint8_t m[16] = {};
    if (info == bmp_info_min) {
      if (std::fread(m, 1, 12, b.file) != 12) return bmp_fail(b, bmp_format_text);
    } else {
      std::memcpy(m, h + bmp_file_header + bmp_info_min, 16);
    }
    for (int i = 0; i < 3; ++i) b.plan.pixels.masks[i] = get_le32(m + 4 * i);
    if (info >= 56) b.alpha_mask = get_le32(m + 12);
  } else {
    b.plan.pixels.compression = 0;
  }
  const uint64_t row_bits = uint64_t(b.plan.width) * uint64_t(bits == 15 ? 16 : bits);
  b.row_bytes = (row_bits + 7) / 8;
  b.plan.stride = (row_bits + 31) / 32 * 4;
  // The rows: all but the last with their padding, the last at least its pixels.
  const tsdkheader check = sdk_header_check(width, rows, data_at, uint64_t(rows > 0 ? rows - 1 : 0),
                                            b.plan.stride, b.file_size > b.row_bytes ? b.file_size - b.row_bytes : 0);
  if (check == sdk_header_sides) return bmp_fail(b, sdk_size_limit_text);
  if (check == sdk_header_short) return bmp_fail(b, bmp_data_text);
  if (bits <= 8) {
    const uint32_t used = get_le32(h + 46);
    const int32_t entries = used >= 1 && used <= (1u << bits) ? int32_t(used) : 1 << bits;
    const uint64_t at = bmp_file_header + info;
    uint8_t table[1024];
    if (!span_fits(at, uint64_t(entries), entry_size, b.file_size) || std::fseek(b.file, long(at), SEEK_SET) != 0 ||
        std::fread(table, entry_size, size_t(entries), b.file) != size_t(entries))
      return bmp_fail(b, bmp_format_text);
    b.plan.pixels.table_entries = entries;
    for (int32_t i = 0; i < entries; ++i)
      for (uint64_t j = 0; j < entry_size; ++j) b.plan.table[i][j] = table[entry_size * uint64_t(i) + j];
  }
  if (std::fseek(b.file, long(data_at), SEEK_SET) != 0) return bmp_fail(b, bmp_format_text);
  r.width = b.plan.width;
  r.height = b.plan.height;
  const int32_t per_metre = int32_t(get_le32(h + 38)) ? int32_t(get_le32(h + 38)) : int32_t(get_le32(h + 42));
  if (per_metre > 0) r.horizontal_resolution = float(round_even_clamped(per_metre * 0.0254L, 1, 1000000));
  return true;
}

// One stored row (row_bytes of it read) into R, G, B, T pixels.
void bmp_convert(const tbmpreader& b, const uint8_t* in, uint8_t* out) {
  const tdibplan& p = b.plan;
  tdibpixels pixels = p.pixels;
  pixels.table = p.table[0];
  dib_decode_row(pixels, in, p.width, true, out);
  if (b.alpha_mask && p.pixels.bits == 32)
    for (int32_t x = 0; x < p.width; ++x) out[4 * x + 3] = uint8_t(255 - dib_field(get_le32(in + 4 * x), b.alpha_mask));
}

bool bmp_rows(tbmpreader& b) {
  tpluginapi* api = b.api;
  const timagerecord* r = sdk_image(api, api->image);
  tlayerrecord* l = sdk_layer(api, api->image, b.layer);
  if (!r || !l) return bmp_fail(b, bmp_data_text);
  std::vector<uint8_t> stored(size_t(b.plan.stride) + 4), row(size_t(b.plan.width) * 4);
  const int64_t row_size = int64_t(b.plan.width) * 4;
  for (int32_t s = 0; s < b.plan.height; ++s) {
    format_row_progress(api, s, b.plan.height);
    const size_t want = s + 1 < b.plan.height ? size_t(b.plan.stride) : size_t(b.row_bytes);
    if (std::fread(stored.data(), 1, want, b.file) != want) return bmp_fail(b, bmp_data_text);
    bmp_convert(b, stored.data(), row.data());
    api->buffer_write(row.data(), row_size, l->pixels, int64_t(dib_destination_row(b.plan, s)) * row_size);
  }
  return true;
}

}  // namespace

void bmp_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tbmpreader b;
  b.api = api;
  const std::string path = format_path(api);
  if (!r || !(b.file = std::fopen(path.c_str(), "rb"))) {
    sdk_set_error(api, bmp_open_text);
    return;
  }
  std::setvbuf(b.file, nullptr, _IOFBF, 1 << 16);
  if (std::fseek(b.file, 0, SEEK_END) == 0) b.file_size = uint64_t(std::max<long>(std::ftell(b.file), 0));
  std::rewind(b.file);
  bool read = bmp_plan(b, *r);
  if (read) {
    r->in_use = -1;
    b.layer = api->add_full_layer(api->image);
    read = b.layer >= 1 ? bmp_rows(b) : bmp_fail(b, "Not enough memory to open the image.");
  }
  // A read that ends early leaves the slot unmarked, so the host gives it back whole.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  std::fclose(b.file);
}
