// The shared reader of device-independent bitmaps (see dib_codec.h).
#include "os/dib_codec.h"

#include <bit>

#include "os/bytes.h"
#include "os/checked.h"
#include "os/rounding.h"

namespace {

// The 5-5-5 masks of plain 16-bit pixels.
constexpr uint32_t dib_codec_plain16_masks[3] = {0x7C00, 0x03E0, 0x001F};

}  // namespace

uint8_t dib_field(uint32_t v, uint32_t mask) {
  // Without this exit an empty mask would give a shift of 32 and a division by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t largest = mask >> shift;
  const uint64_t value = (v & mask) >> shift;
  // With mask 0x03E0 and v 0x0200 the value is 16 of at most 31, so 16 * 255 / 31 = 131.6 becomes
  // 132.
  return static_cast<uint8_t>(round_even_clamped(static_cast<long double>(value) * 255 / largest, 0, 255));
}

tdibfault dib_read_header(const uint8_t* block, uint64_t size, tdibheader& h) {
  if (!block || size < dib_min_header) return dib_short;
  // The fields are taken as stored and not judged here; dib_plan_packed checks them before it uses
  // them.
  h.header_size = get_le32(block);
  h.width = int32_t(get_le32(block + 4));
  h.height = int32_t(get_le32(block + 8));
  h.planes = get_le16(block + 12);
  h.bits = get_le16(block + 14);
  h.compression = get_le32(block + 16);
  h.image_bytes = get_le32(block + 20);
  h.colors_used = get_le32(block + 32);
  return dib_fine;
}

uint32_t dib_index(const uint8_t* row, int32_t x, int32_t bits) {
  switch (bits) {
    // Pixel 10 of a 1-bit row is in byte 1, shifted down by 7 - 2 = 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return x & 1 ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    default: return row[x];
  }
}

// Trusts its caller for the sizes: row p must hold width pixels of px.bits each, and out needs 4 *
// width bytes.
void dib_decode_row(const tdibpixels& px, const uint8_t* p, int32_t width, bool opacity, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, out += 4) {
    out[3] = 0;
    switch (px.bits) {
      case 1:
      case 4:
      case 8: {
        const uint32_t i = dib_index(p, x, px.bits);
        // A missing table or an index beyond its entries gives black instead of a read past the
        // table.
        if (px.table && i < uint32_t(px.table_entries)) {
          const uint8_t* e = px.table + 4 * i;
          out[0] = e[2], out[1] = e[1], out[2] = e[0];
        } else {
          out[0] = out[1] = out[2] = 0;
        }
        break;
      }
      case 16: {
        const uint32_t v = get_le16(p + 2 * x);
        // Plain 16-bit pixels take this path too, because the plan fills in the 5-5-5 masks for
        // them.
        for (int c = 0; c < 3; ++c) out[c] = dib_field(v, px.masks[c]);
        break;
      }
      case 24: {
        const uint8_t* q = p + 3 * int64_t(x);
        out[0] = q[2], out[1] = q[1], out[2] = q[0];
        break;
      }
      default: {
        const uint8_t* q = p + 4 * int64_t(x);
        if (px.compression == dib_bit_fields) {
          const uint32_t v = get_le32(q);
          for (int c = 0; c < 3; ++c) out[c] = dib_field(v, px.masks[c]);
        } else {
          out[0] = q[2], out[1] = q[1], out[2] = q[0];
          // The output stores transparency, so a stored opacity of 255 becomes 0.
          if (opacity) out[3] = static_cast<uint8_t>(255 - q[3]);
        }
        break;
      }
    }
  }
}

tdibfault dib_plan_packed(const uint8_t* block, uint64_t size, tdibplan& plan) {
  plan = tdibplan{};
  tdibheader& h = plan.header;
  if (dib_read_header(block, size, h) != dib_fine) return dib_short;
  // Widened before negating, since the lowest 32-bit height has no positive 32-bit counterpart.
  const int64_t rows = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
  if (h.width < 1 || h.width > max_image_side || rows < 1 || rows > max_image_side) return dib_bad_size;
  if (h.compression != dib_plain && h.compression != dib_bit_fields) return dib_bad_compression;
  if ((h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) || h.planes != 1) return dib_bad_depth;
  // Bounds the copy below to the 256 entries of plan.table.
  if (h.colors_used > 256) return dib_bad_colors;
  if (h.header_size < dib_min_header || h.header_size > size) return dib_short;

  plan.width = h.width;
  plan.height = int32_t(rows);
  plan.top_down = h.height < 0;
  tdibpixels& px = plan.pixels;
  px.bits = h.bits;
  px.compression = h.compression;
  uint64_t pixels_at = h.header_size;
  if (h.compression == dib_bit_fields) {
    if (!span_fits(dib_min_header, 3, 4, size)) return dib_short;
    for (int i = 0; i < 3; ++i) px.masks[i] = get_le32(block + dib_min_header + 4 * i);
    pixels_at = uint64_t(h.header_size) + 12;
  } else {
    for (int i = 0; i < 3; ++i) px.masks[i] = dib_codec_plain16_masks[i];
    // A zero count at 8 bits means a full table of 256. At other depths a nonzero count still
    // moves the pixels behind the table.
    px.table_entries = h.bits == 8 && h.colors_used == 0 ? 256 : int32_t(h.colors_used);
    if (!span_fits(h.header_size, uint64_t(px.table_entries), 4, size)) return dib_short;
    for (int32_t i = 0; i < px.table_entries; ++i)
      for (int j = 0; j < 4; ++j) plan.table[i][j] = block[h.header_size + 4 * uint64_t(i) + uint64_t(j)];
    pixels_at = h.header_size + 4 * uint64_t(px.table_entries);
  }
  // The row size comes from width and depth, not from image_bytes. Five 24-bit pixels take 15
  // bytes and are padded to 16.
  plan.stride = dib_stride(uint64_t(h.width), h.bits);
  if (!span_fits(pixels_at, plan.stride, uint64_t(rows), size)) return dib_short;
  plan.pixels_at = pixels_at;
  return dib_fine;
}

void dib_row(const tdibplan& plan, const uint8_t* block, int32_t r, bool opacity, uint8_t* out) {
  tdibpixels px = plan.pixels;
  // The plan leaves pixels.table null and the pointer is set on a local copy, so a copied tdibplan
  // never points into another plan's table. The row number r is not checked and must lie in
  // 0..height - 1.
  px.table = plan.table[0];
  dib_decode_row(px, block + plan.pixels_at + uint64_t(r) * plan.stride, plan.width, opacity, out);
}
