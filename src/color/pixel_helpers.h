// Small per-pixel colour conversions shared by the histogram, the channel operations and the hue
// and saturation adjustment: HSV to and from RGB in single precision and in 8-bit integers, 8-bit
// RGB to CMYK and back, and the luminance of an RGB triple. Pure functions; any thread.
#pragma once
#include <cstdint>

#include "app/config/active_color_convert.h"

// h, s, v and r, g, b each 0..1, single precision.
void hsv_to_rgb_float(float& r, float& g, float& b, float h, float s, float v);
void rgb_to_hsv_float(float& h, float& s, float& v, float r, float g, float b);

// 8-bit HSV (hue 256 steps a turn); the compositor's HSV conversions, which follow the same rules,
// so a hue adjustment and a Hue blend agree.
void rgb8_to_hsv8(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& v);
void hsv8_to_rgb8(int32_t h, int32_t s, int32_t v, uint8_t& r, uint8_t& g, uint8_t& b);

// 8-bit RGB and CMYK: the active colours' converters (single precision, ties to even).
inline void rgb8_to_cmyk8(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) {
  rgb_to_cmyk8(r, g, b, c, m, y, k);
}
inline void cmyk_to_rgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
  cmyk8_to_rgb(c, m, y, k, r, g, b);
}

// round(0.2126 r + 0.7152 g + 0.0722 b) in extended precision (the BT.709 weights).
int32_t rgb_luminance(int32_t r, int32_t g, int32_t b);
