// Decoding the bitmaps of icons and cursors (see misc_dib.h). Stored row r becomes picture row
// height - 1 - r; 1, 4 and 8 bits go through the palette, 24 bits (and 3 planes of 8 bits) are
// blue, green, red with transparency from the AND mask, 32 bits carry alpha (T = 255 - alpha).
#include "formats/misc/misc_dib.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "os/bytes.h"
#include "os/dib_codec.h"
#include "os/png_chunks.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Turns one icon or cursor picture into layer rows. dib_decode passes data with a PNG signature to
// dib_png, which uses libpng's simplified interface; other data is measured part by part, and each
// part's end is checked against the size before a row is read. Both paths clip to the image and
// give layer_put_row four bytes per pixel, the last being transparency: 0 is opaque, 255 clear.
constexpr int32_t dib_largest_side = 256;

tdibresult dib_png(tpluginapi* api, int32_t image, int32_t layer, const tdibsource& s) {
  int32_t w = 0, h = 0;
  // Checking the sides before libpng runs keeps the pixel buffer to at most 256 x 256 x 4 =
  // 262,144 bytes.
  if (!dib_png_size(s.data, s.size, w, h) || !png_chunks_fit(s.data, s.size)) return dib_format;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, s.data, size_t(s.size))) return dib_format;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return dib_format;
  }
  const timagerecord* r = sdk_image(api, image);
  const int32_t cols = std::min<int32_t>(int32_t(png.width), r ? r->width : 0);
  const int32_t rows = std::min<int32_t>(int32_t(png.height), r ? r->height : 0);
  for (int32_t y = 0; y < rows && cols > 0; ++y) {
    uint8_t* p = pixels.data() + size_t(y) * png.width * 4;
    // PNG stores opacity and the layer transparency, so an alpha of 200 becomes 55.
    for (int32_t x = 0; x < cols; ++x) p[4 * x + 3] = uint8_t(255 - p[4 * x + 3]);
    api->layer_put_row(image, layer, 0, y, cols - 1, p);
  }
  return dib_ok;
}

}  // namespace

bool dib_is_png(const uint8_t* data, uint64_t size) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// Width and height end at byte 24, hence the minimum size. The sides are compared unsigned, so a
// huge value is refused before the cast could make it negative. On false the outputs are left
// untouched.
bool dib_png_size(const uint8_t* data, uint64_t size, int32_t& width, int32_t& height) {
  // The signature, then the IHDR chunk: length, "IHDR", width and height (big-endian).
  if (!dib_is_png(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = get_be32(data + 16), h = get_be32(data + 20);
  if (w < 1 || h < 1 || w > dib_largest_side || h > dib_largest_side) return false;
  width = int32_t(w), height = int32_t(h);
  return true;
}

tdibresult dib_decode(tpluginapi* api, int32_t image, int32_t layer, const tdibsource& s) {
  if (dib_is_png(s.data, s.size)) return dib_png(api, image, layer, s);
  tdibheader header;
  if (dib_read_header(s.data, s.size, header) != dib_fine || s.width < 1 || s.height < 1 ||
      s.width > dib_largest_side || s.height > dib_largest_side)
    return dib_definition;
  const int32_t planes = header.planes, bits = header.bits;
  const uint32_t compression = header.compression;
  int32_t colors = s.colors;
  // A negative count is always worked out from the layout, a count of 0 only when not strict. One
  // plane of 4 bits gives 16 entries, or 64 palette bytes; 24 and 32 bits have none. One plane of
  // 16 bits ends as dib_planar, while two planes pass through here and fail below as dib_format.
  if (colors < 0 || (colors == 0 && !s.strict)) {
    colors = 0;
    if (planes == 1 && (bits == 1 || bits == 4 || bits == 8)) colors = 1 << bits;
    else if ((planes == 1 && (bits == 24 || bits == 32)) || (planes == 3 && bits == 8)) colors = 0;
    else if (planes == 1 || planes == 3) return dib_planar;
  }
  const bool decodable = (planes == 1 && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) ||
                         (!s.strict && planes == 3 && bits == 8);
  if (!decodable || (s.strict && compression != 0)) return dib_format;
  // Offsets are summed in 64 bits so that large counts cannot wrap round and slip past the size
  // checks.
  const uint64_t palette_end = uint64_t(s.palette_at) + uint64_t(colors) * 4;
  if (palette_end > s.size) return dib_colormap;
  const uint64_t xor_row = dib_stride(uint64_t(s.width), uint64_t(planes) * uint64_t(bits));
  // The mask has one bit per pixel at every colour depth, and its rows must be present even for 32
  // bits, where they are not used.
  const uint64_t and_row = dib_stride(uint64_t(s.width), 1);
  const uint64_t xor_at = palette_end, and_at = xor_at + xor_row * uint64_t(s.height);
  if (and_at + and_row * uint64_t(s.height) > s.size) return dib_maps;
  const uint8_t* palette = s.data + s.palette_at;
  const timagerecord* r = sdk_image(api, image);
  const int32_t cols = std::min(s.width, r ? r->width : 0);
  // Holds at least one pixel, so the buffer is not empty when no column is visible.
  std::vector<uint8_t> row(size_t(std::max(cols, 1)) * 4);
  const int32_t per_pixel = planes * bits;
  // Three planes of 8 bits are read as one plane of 24.
  tdibpixels pixels;
  pixels.bits = per_pixel <= 8 ? bits : per_pixel;
  pixels.table = palette;
  pixels.table_entries = colors;
  for (int32_t stored = 0; stored < s.height && cols > 0; ++stored) {
    // For a height of 32, stored row 0 is picture row 31. In an image 16 rows high, stored rows 0
    // to 15 fall below the edge and are skipped, and row 16 lands on row 15.
    const int32_t y = s.height - 1 - stored;
    if (!r || y >= r->height) continue;
    const uint8_t* in = s.data + xor_at + xor_row * uint64_t(stored);
    const uint8_t* mask = s.data + and_at + and_row * uint64_t(stored);
    // 32 bits carry their own opacity; the others take their transparency from the AND mask.
    dib_decode_row(pixels, in, cols, true, row.data());
    // Runs after dib_decode_row, as it replaces the fourth byte of each pixel: a set mask bit
    // makes the pixel clear.
    if (per_pixel != 32)
      for (int32_t x = 0; x < cols; ++x) row[size_t(x) * 4 + 3] = dib_index(mask, x, 1) ? 255 : 0;
    api->layer_put_row(image, layer, 0, y, cols - 1, row.data());
  }
  return dib_ok;
}
