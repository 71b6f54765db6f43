// Laying glyph coverage over text layer pixels (see text_pixels.h).
#include "tools/text/text_pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/surface/colors.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "render/kernels/compose_rows.h"

namespace {

// round(n / 255) for any sign; a quotient of an integer by 255 is never a half.
inline int32_t div255(int32_t n) { return n >= 0 ? (n + 127) / 255 : -((127 - n) / 255); }

// The a and b channels of Lab hold signed values, so reading, clamping and widening them must
// differ from the unsigned channels.
inline bool signed_channel(int32_t model, int32_t k) { return model == color_model_lab && (k == 1 || k == 2); }

// Puts the value together low byte first, whatever the host's byte order; the cast through int16_t
// is what makes 0xFFFF read as -1 in a signed channel.
inline int32_t get16(const uint8_t* p, bool is_signed) {
  const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return is_signed ? static_cast<int16_t>(v) : v;
}
// Clamps before storing, because two products rounded apart can add up to just past the range and
// would wrap when cut to 16 bits.
inline void put16(uint8_t* p, int32_t v, bool is_signed) {
  v = is_signed ? std::clamp(v, -32768, 32767) : std::clamp(v, 0, 65535);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The 8-bit rule on 16-bit channels: the weights of the over table, the products rounded apart.
void lay16(const tpixellayout& lay, int32_t model, uint8_t* p, const uint8_t* ink, int32_t t) {
  const int32_t to = lay.transparency_offset, u = p[to];
  const int32_t n = lay.color_channels;
  // Full coverage hides the pixel and a fully transparent pixel has no colour to mix in, so in
  // both cases the ink's colour is copied whole and its transparency t taken over.
  if (t == 0 || u == 255) {
    std::memcpy(p, ink, static_cast<size_t>(n) * 2);
    p[to] = static_cast<uint8_t>(t);
    return;
  }
  for (int32_t k = 0; k < n; ++k) {
    const bool s = signed_channel(model, k);
    const int32_t v = get16(p + 2 * k, s), c = get16(ink + 2 * k, s);
    // Over an opaque pixel the colour moves towards the ink by the coverage 255 - t: v = 1000, c =
    // 5000 and t = 204 give 1000 + 51 * 4000 / 255 = 1800.
    if (u == 0) {
      put16(p + 2 * k, v + div255((255 - t) * (c - v)), s);
    } else {
      // The table is indexed by the pixel's transparency first and the ink's second; swapping them
      // would exchange the two weights.
      const toverentry& w = over_table[u][t];
      put16(p + 2 * k, div255(v * w.lower_weight) + div255(c * w.upper_weight), s);
    }
  }
  // An opaque pixel stays opaque whatever is laid on it. This store has to follow the loop's use
  // of u, not replace it.
  p[to] = static_cast<uint8_t>(u == 0 ? 0 : over_table[u][t].transparency);
}

}  // namespace

// Black is what the largest of the three channels lacks, and the other inks are the remaining
// shortfall as a share of 1 - k. For 200, 150, 50, black is 55, cyan 0, magenta 255 * 50 / 200 =
// 63.75 and yellow 191.25 before rounding.
void rgb_to_cmyk_bytes(int32_t red, int32_t green, int32_t blue, uint8_t& cyan, uint8_t& magenta,
                       uint8_t& yellow, uint8_t& black) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double k = std::min({1 - r, 1 - g, 1 - b});
  double d = 1 - k;
  // Pure black would divide by zero; the numerators are 0 there, so the tiny divisor gives 0 for
  // the three colour inks and black alone is 255.
  if (d == 0) d = 1e-8;
  cyan = round_byte(255 * ((1 - r - k) / d));
  magenta = round_byte(255 * ((1 - g - k) / d));
  yellow = round_byte(255 * ((1 - b - k) / d));
  black = round_byte(255 * k);
}

// A model and depth without a layout returns before ink is touched, so the caller must check the
// result before using the buffer.
bool text_ink_pixel(int32_t model, int32_t bytes_per_channel, int32_t red, int32_t green, int32_t blue,
                    uint8_t ink[16]) {
  tpixellayout lay{};
  if (!pixel_layout(model, bytes_per_channel, lay)) return false;
  std::memset(ink, 0, 16);
  if (model == color_model_hdr) {
    const float v[3] = {red / 255.0f, green / 255.0f, blue / 255.0f};
    std::memcpy(ink, v, sizeof v);
    return true;
  }
  uint8_t bytes[4] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), 0};
  if (model == color_model_cmyk) rgb_to_cmyk_bytes(red, green, blue, bytes[0], bytes[1], bytes[2], bytes[3]);
  // Replaces the red byte, since the loop below reads the grey value from bytes[0].
  if (model == color_model_gray) bytes[0] = static_cast<uint8_t>(green);
  for (int32_t k = 0; k < lay.color_channels; ++k) {
    if (bytes_per_channel == 1) {
      ink[k] = bytes[k];
    } else {
      // Multiplying by 257 stretches a byte over the 16-bit range: 255 becomes 65535. A signed
      // -128 would become -32896, which put16 clamps to -32768.
      const bool s = signed_channel(model, k);
      put16(ink + 2 * k, (s ? static_cast<int8_t>(bytes[k]) : bytes[k]) * 257, s);
    }
  }
  return true;
}

void text_lay_ink(int32_t model, int32_t bytes_per_channel, uint8_t* row, const uint8_t* coverage,
                  int32_t count, const uint8_t ink[16]) {
  tpixellayout lay{};
  if (count <= 0 || !pixel_layout(model, bytes_per_channel, lay)) return;
  const int32_t bpp = lay.bytes_per_pixel, to = lay.transparency_offset;
  // 16-bit rows are done pixel by pixel and skip coverage 0; the other depths go through the
  // compositor as a whole row.
  if (bytes_per_channel == 2) {
    for (int32_t i = 0; i < count; ++i)
      if (coverage[i] != 0) lay16(lay, model, row + int64_t{i} * bpp, ink, 255 - coverage[i]);
    return;
  }
  // The compositor lays a row of ink pixels, each carrying its own transparency, over the row;
  // they start as copies of the row, so the bytes after the transparency byte come back unchanged.
  static std::vector<uint8_t> inks;
  inks.assign(row, row + int64_t{count} * bpp);
  const size_t colour_bytes = static_cast<size_t>(lay.color_channels) * bytes_per_channel;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = inks.data() + int64_t{i} * bpp;
    std::memcpy(p, ink, colour_bytes);
    // Coverage 200 becomes transparency 55. Coverage 0 becomes 255, which makes the copied ink
    // colour invisible at that pixel.
    p[to] = static_cast<uint8_t>(255 - coverage[i]);
  }
  compose_row_for(model, bytes_per_channel)(row, inks.data(), nullptr, count, 0, false);
}
