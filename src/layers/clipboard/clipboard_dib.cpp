// The checked reader of packed DIBs (see clipboard_dib.h).
#include "layers/clipboard/clipboard_dib.h"

#include <bit>

#include "os/bytes.h"
#include "os/checked.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"

namespace {

constexpr uint64_t min_header = 40;
constexpr int32_t max_side = 16000;
constexpr uint32_t plain = 0, bit_fields = 3;
// The 5-5-5 masks of plain 16-bit pixels.
constexpr uint32_t plain16_masks[3] = {0x7C00, 0x03E0, 0x001F};

std::string too_small_or_big() { return std::string(tr("Data in clipboard is too small or too big to import.")); }

// The masked part of v scaled to 0..255: the field's value over its largest value, rounded. For
// 5- and 6-bit fields these are the 5-to-8 and 6-to-8 bit scaling tables.
uint8_t field(uint32_t v, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t largest = mask >> shift;
  const uint64_t value = (v & mask) >> shift;
  return static_cast<uint8_t>(round_even_clamped(static_cast<long double>(value) * 255 / largest, 0, 255));
}

}  // namespace

std::string dib_plan(const uint8_t* block, uint64_t size, tdibplan& plan) {
  plan = tdibplan{};
  if (!block || size < min_header) return too_small_or_big();
  const uint64_t header = get_le32(block);
  const int64_t width = int32_t(get_le32(block + 4));
  const int64_t height = int32_t(get_le32(block + 8));
  const uint16_t planes = get_le16(block + 12);
  const uint16_t bits = get_le16(block + 14);
  const uint32_t compression = get_le32(block + 16);
  const uint32_t colors_used = get_le32(block + 32);
  const int64_t rows = height < 0 ? -height : height;
  if (width < 1 || width > max_side || rows < 1 || rows > max_side) return too_small_or_big();
  if (compression != plain && compression != bit_fields)
    return format_ansi(tr("Unknown clipboard compression type. (%s)"), std::to_string(compression));
  if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || planes != 1)
    return std::string(tr("Image in clipboard has unsupported color depth."));
  if (colors_used > 256) return std::string(tr("Unexpected amount of colors used in indexed image."));
  if (header < min_header || header > size) return too_small_or_big();

  plan.width = int32_t(width);
  plan.height = int32_t(rows);
  plan.top_down = height < 0;
  plan.bits = bits;
  plan.compression = compression;
  uint64_t pixels_at = header;
  if (compression == bit_fields) {
    // The masks follow a 40-byte header; a longer header holds them at the same place.
    if (!span_fits(min_header, 3, 4, size)) return too_small_or_big();
    for (int i = 0; i < 3; ++i) plan.masks[i] = get_le32(block + min_header + 4 * i);
    pixels_at = header + 12;
  } else {
    for (int i = 0; i < 3; ++i) plan.masks[i] = plain16_masks[i];
    plan.table_entries = bits == 8 && colors_used == 0 ? 256 : int32_t(colors_used);
    if (!span_fits(header, uint64_t(plan.table_entries), 4, size)) return too_small_or_big();
    for (int32_t i = 0; i < plan.table_entries; ++i)
      for (int j = 0; j < 4; ++j) plan.table[i][j] = block[header + 4 * uint64_t(i) + uint64_t(j)];
    pixels_at = header + 4 * uint64_t(plan.table_entries);
  }
  plan.stride = (uint64_t(width) * (bits / 8) + 3) / 4 * 4;
  if (!span_fits(pixels_at, plan.stride, uint64_t(rows), size)) return too_small_or_big();
  plan.pixels_at = pixels_at;
  return {};
}

void dib_row(const tdibplan& plan, const uint8_t* block, int32_t r, bool opacity, uint8_t* out) {
  const uint8_t* p = block + plan.pixels_at + uint64_t(r) * plan.stride;
  for (int32_t x = 0; x < plan.width; ++x, out += 4) {
    out[3] = 0;
    switch (plan.bits) {
      case 8: {
        const uint8_t* e = plan.table[p[x]];
        out[0] = e[2], out[1] = e[1], out[2] = e[0];
        break;
      }
      case 16: {
        const uint32_t v = get_le16(p + 2 * x);
        for (int c = 0; c < 3; ++c) out[c] = field(v, plan.masks[c]);
        break;
      }
      case 24: {
        const uint8_t* q = p + 3 * int64_t(x);
        out[0] = q[2], out[1] = q[1], out[2] = q[0];
        break;
      }
      default: {
        const uint8_t* q = p + 4 * int64_t(x);
        if (plan.compression == bit_fields) {
          const uint32_t v = get_le32(q);
          for (int c = 0; c < 3; ++c) out[c] = field(v, plan.masks[c]);
        } else {
          out[0] = q[2], out[1] = q[1], out[2] = q[0];
          if (opacity) out[3] = static_cast<uint8_t>(255 - q[3]);
        }
        break;
      }
    }
  }
}
