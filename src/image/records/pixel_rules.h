// Per-pixel rules of the row routines for every pixel layout: laying a colour with a transparency
// over a pixel (the over rule), the single-pixel selection mix, and keeping the channels a write
// must not change. The 8-bit rules look their arithmetic up in the GUI library's alpha_table and
// over_table and the start-up's multiply tables, which must be built before the first row is written.
#pragma once
#include <cstdint>
#include <cstring>

#include "image/records/images.h"
#include "os/rounding.h"

// Lays colour (a pixel of the layout whose own transparency byte is ignored) with transparency t
// over old, writing the result to out (which may be colour or old). Spare bytes come from colour.
// 8-bit layouts use the tables; 16-bit and HDR layouts the floating-point rule; Lab a and b are
// signed and are interpolated as such.
void over_pixel(const tpixellayout& layout, int32_t model, uint8_t* out, const uint8_t* colour, int32_t t,
                const uint8_t* old);
// Moves every channel of pixel, transparency included, from old towards it by s / 255:
// channel = old + round(s x (new - old) / 255).
void mix_pixel(const tpixellayout& layout, int32_t model, uint8_t* pixel, const uint8_t* old, int32_t s);
// Copies back from old the colour channels other than the active one (active 1..3) and, when
// locked, the transparency byte.
void keep_channels(const tpixellayout& layout, uint8_t* pixel, const uint8_t* old, int32_t active_channel,
                   bool lock_transparency);

// One colour channel of a pixel as a number: bytes 1 and 2 are integers (signed where is_signed,
// the a and b of Lab), 4 a float. Shared by the readers that average or interpolate channels.
inline long double read_channel(const uint8_t* p, int32_t bytes, bool is_signed) {
  if (bytes == 1) return is_signed ? static_cast<int8_t>(p[0]) : p[0];
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return is_signed ? static_cast<int16_t>(v) : v;
  }
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
// The number back into the channel: integers rounded (ties to even) and clamped to their range.
inline void write_channel(uint8_t* p, int32_t bytes, bool is_signed, long double v) {
  if (bytes == 1) {
    p[0] = is_signed ? static_cast<uint8_t>(round_even<int8_t>(v)) : round_byte(v);
  } else if (bytes == 2) {
    const uint16_t w = is_signed ? static_cast<uint16_t>(round_even<int16_t>(v)) : round_even<uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else {
    const float f = static_cast<float>(v);
    std::memcpy(p, &f, 4);
  }
}
// Whether colour channel c (0-based) of the model is stored signed at the depth: Lab a and b at 8
// and 16 bits.
inline bool channel_is_signed(int32_t model, int32_t c, int32_t bytes) {
  return model == color_model_lab && c > 0 && bytes < 4;
}
