// Per-pixel rules of the row routines for every pixel layout.
#include "image/records/pixel_rules.h"

#include <algorithm>
#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "os/bytes.h"
#include "os/rounding.h"

namespace {

// Blends single pixels in any layout of pixel_layout, working on raw bytes. over_pixel lays a
// colour with its own transparency over an old pixel, mix_pixel moves a new pixel part of the way
// back to the old one, and keep_channels restores the channels that may not change. 8-bit channels
// go through lookup tables, while 16-bit and float channels are computed in long double.
// Transparency is one byte at every depth, 0 opaque and 255 invisible.
inline float getf(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
// Copied as bytes because a pixel address need not be aligned for a float.
inline void putf(uint8_t* p, float f) { std::memcpy(p, &f, 4); }

// Lab a and b (channels 1 and 2) are signed; the 8-bit tables work on offset bytes.
inline bool signed_channel(int32_t model, int32_t k) {
  return model == color_model_lab && (k == 1 || k == 2);
}

// A 16-bit channel as a number (signed for Lab a and b) and back, clamped to its range.
inline long double get_channel16(int32_t model, int32_t k, const uint8_t* p) {
  // For Lab a and b the bytes FF FF read as -1, in other channels as 65535. Blending them unsigned
  // would turn a small step across zero into a jump over the whole range.
  uint16_t v = get_le16(p);
  return signed_channel(model, k) ? static_cast<long double>(static_cast<int16_t>(v))
                                  : static_cast<long double>(v);
}
inline void put_channel16(int32_t model, int32_t k, uint8_t* p, long double v) {
  if (signed_channel(model, k))
    put_le16(p, static_cast<uint16_t>(static_cast<int16_t>(round_even_clamped(v, -32768, 32767))));
  else
    put_le16(p, static_cast<uint16_t>(round_even_clamped(v, 0, 65535)));
}

}  // namespace

void over_pixel(const tpixellayout& layout, int32_t model, uint8_t* out, const uint8_t* colour, int32_t t,
                const uint8_t* old) {
  const int32_t bpp = layout.bytes_per_pixel, n = layout.color_channels, to = layout.transparency_offset;
  // 16 bytes hold the largest pixel, 16-bit CMYK or HDR. Working on copies lets out be the same
  // memory as colour or old, and starting res from the colour carries its spare bytes along.
  uint8_t c[16], o[16], res[16];
  std::memcpy(c, colour, bpp);
  std::memcpy(o, old, bpp);
  std::memcpy(res, c, bpp);
  const int32_t u = o[to];
  if (layout.bytes_per_channel == 1) {
    if (model == color_model_lab) {
      // Flipping the top bit maps -128..127 to 0..255 in order, so 0 becomes 128. The result is
      // flipped back below.
      c[1] ^= 0x80;
      c[2] ^= 0x80;
      o[1] ^= 0x80;
      o[2] ^= 0x80;
    }
    // Over an opaque pixel the result stays opaque, and the colour difference is simply scaled by
    // t.
    if (u == 0) {
      for (int32_t k = 0; k < n; ++k) res[k] = static_cast<uint8_t>(o[k] + alpha_entry(t, c[k] - o[k]));
      res[to] = 0;
    } else if (u == 255) {
      // An invisible old pixel contributes nothing, so its stored colour must not leak into the
      // result.
      for (int32_t k = 0; k < n; ++k) res[k] = c[k];
      res[to] = static_cast<uint8_t>(t);
    } else {
      const toverentry& w = over_table[u][t];
      // The two products are rounded separately and may add up to more than 255, hence the limit.
      for (int32_t k = 0; k < n; ++k)
        res[k] = static_cast<uint8_t>(
            std::min(255, multiply_table[o[k]][w.lower_weight] + multiply_table[c[k]][w.upper_weight]));
      res[to] = static_cast<uint8_t>(w.transparency);
    }
    if (model == color_model_lab) {
      res[1] ^= 0x80;
      res[2] ^= 0x80;
    }
  } else {
    const long double a = 1.0L - t / 255.0L, b = 1.0L - u / 255.0L;
    const bool hdr = layout.bytes_per_channel == 4;
    const int32_t step = layout.bytes_per_channel;
    auto get = [&](const uint8_t* p, int32_t k) -> long double {
      return hdr ? static_cast<long double>(getf(p + k * 4)) : get_channel16(model, k, p + k * 2);
    };
    auto put = [&](int32_t k, long double v) {
      // Floats are stored without clamping, so HDR values above 1 survive.
      if (hdr)
        putf(res + k * 4, static_cast<float>(v));
      else
        put_channel16(model, k, res + k * 2, v);
    };
    if (u == 0) {
      for (int32_t k = 0; k < n; ++k) put(k, get(o, k) + (get(c, k) - get(o, k)) * a);
      res[to] = 0;
    } else if (u == 255) {
      std::memcpy(res, c, size_t(n) * step);
      res[to] = static_cast<uint8_t>(t);
    } else {
      // a and b are the opacities of colour and old, e that of the result. For t = 51 and u = 204
      // they are 0.8 and 0.2, so e = 0.84. The old pixel weighs 0.04 / 0.84 and the colour 0.8 /
      // 0.84, which sum to 1, and the transparency is 255 - 214 = 41.
      long double e = a + b - a * b;
      if (e != 0.0L) {
        for (int32_t k = 0; k < n; ++k) put(k, get(o, k) * (1.0L - a) * b / e + get(c, k) * a / e);
        res[to] = static_cast<uint8_t>(255 - round_even_clamped(255.0L * e, 0, 255));
      } else {
        for (int32_t k = 0; k < n; ++k) put(k, hdr ? 1.0L : 65535.0L);
        res[to] = 255;
      }
    }
  }
  std::memcpy(out, res, bpp);
}

// pixel holds the new value on entry and the mixture on return; s is the new value's share,
// 0..255. In 16 bits, old 1000 and new 3000 with s = 51 give 1000 + 51 x 2000 / 255 = 1400.
void mix_pixel(const tpixellayout& layout, int32_t model, uint8_t* pixel, const uint8_t* old, int32_t s) {
  const int32_t n = layout.color_channels, to = layout.transparency_offset;
  // Points at the middle of the row, so that differences from -255 to 255 can index it directly.
  const int32_t* alpha = &alpha_table[255 - s][256];
  auto mix8 = [&](int32_t at, bool offset) {
    int32_t nv = pixel[at], ov = old[at];
    if (offset) {
      nv ^= 0x80;
      ov ^= 0x80;
    }
    int32_t v = ov + alpha[nv - ov];
    pixel[at] = static_cast<uint8_t>(offset ? (v ^ 0x80) : v);
  };
  if (layout.bytes_per_channel == 1) {
    for (int32_t k = 0; k < n; ++k) mix8(k, signed_channel(model, k));
  } else if (layout.bytes_per_channel == 2) {
    for (int32_t k = 0; k < n; ++k) {
      long double nv = get_channel16(model, k, pixel + k * 2), ov = get_channel16(model, k, old + k * 2);
      put_channel16(model, k, pixel + k * 2, ov + s * (nv - ov) / 255.0L);
    }
  } else {
    for (int32_t k = 0; k < n; ++k) {
      float nv = getf(pixel + k * 4), ov = getf(old + k * 4);
      putf(pixel + k * 4, static_cast<float>(ov + s * (static_cast<long double>(nv) - ov) / 255.0L));
    }
  }
  mix8(to, false);
}

void keep_channels(const tpixellayout& layout, uint8_t* pixel, const uint8_t* old, int32_t active_channel,
                   bool lock_transparency) {
  // With channel 2 active in 16-bit RGB, bytes 2 and 3 keep the new value and the other colour
  // bytes return to old. Any number outside 1..3 leaves all colour channels as written.
  // Transparency depends on the lock alone.
  if (active_channel >= 1 && active_channel <= 3) {
    const int32_t step = layout.bytes_per_channel;
    for (int32_t k = 0; k < layout.color_channels; ++k)
      if (k != active_channel - 1) std::memcpy(pixel + k * step, old + k * step, step);
  }
  if (lock_transparency) pixel[layout.transparency_offset] = old[layout.transparency_offset];
}
