// The per-pixel colour conversions (see pixel_helpers.h).
#include "color/pixel_helpers.h"

#include "os/rounding.h"
#include "render/kernels/color_convert.h"

// Converts single pixels between RGB and HSV, in floats by splitting the hue circle into six
// sectors and in 8 bits by handing over to the compositor's kernels, and weighs RGB into a
// luminance.
void hsv_to_rgb_float(float& r, float& g, float& b, float h, float s, float v) {
  if (s == 0.0f) {
    r = g = b = v;
    return;
  }
  // Hue 1 is the same red as hue 0; wrapping it keeps the sector within 0..5.
  const float h6 = h == 1.0f ? 0.0f : h * 6.0f;
  const int32_t i = static_cast<int32_t>(h6);  // truncation, as the sector rule wants
  // The fraction runs backwards in even sectors, so n serves both rising and falling channels. Hue
  // 0.25 with s = v = 1 gives h6 1.5, sector 1, f 0.5, n 0.5: RGB 0.5, 1, 0.
  const float f = (i & 1) ? h6 - static_cast<float>(i) : static_cast<float>(i + 1) - h6;
  const float m = v * (1.0f - s), n = v * (1.0f - s * f);
  switch (i) {
    case 0: r = v, g = n, b = m; break;
    case 1: r = n, g = v, b = m; break;
    case 2: r = m, g = v, b = n; break;
    case 3: r = m, g = n, b = v; break;
    case 4: r = n, g = m, b = v; break;
    default: r = v, g = m, b = n; break;
  }
}

void rgb_to_hsv_float(float& h, float& s, float& v, float r, float g, float b) {
  float max = r, min = r;
  if (g > max) max = g;
  if (g < min) min = g;
  if (b > max) max = b;
  if (b < min) min = b;
  v = max;
  const float delta = max - min;
  s = max != 0.0f ? delta / max : 0.0f;
  // Greys, black included, leave here with hue 0, before the divisions by delta.
  if (s == 0.0f) {
    h = 0.0f;
    return;
  }
  if (r == max) h = (g - b) / delta / 6.0f;
  else if (g == max) h = ((b - r) / delta + 2.0f) / 6.0f;
  else h = ((r - g) / delta + 4.0f) / 6.0f;
  // Reds leaning to blue come out negative: RGB 1, 0, 0.5 gives -1/12, which becomes 11/12.
  if (h < 0.0f) h += 1.0f;
}

void rgb8_to_hsv8(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& v) { rgb_to_hsv(r, g, b, h, s, v); }

void hsv8_to_rgb8(int32_t h, int32_t s, int32_t v, uint8_t& r, uint8_t& g, uint8_t& b) {
  int32_t R, G, B;
  hsv_to_rgb(h, s, v, R, G, B);
  r = static_cast<uint8_t>(R), g = static_cast<uint8_t>(G), b = static_cast<uint8_t>(B);
}

int32_t rgb_luminance(int32_t r, int32_t g, int32_t b) {
  // The weights add up to 1, so a grey keeps its value.
  return round_int(0.2126L * r + 0.7152L * g + 0.0722L * b);
}
