// A plain per-pixel reference of compositing, written from the rules rather than from the code:
// the effective transparency of a layer pixel, laying it over a composite pixel at every depth, and
// preparing and converting a composite pixel for the display. Products and roundings of the 8-bit
// rules are worked out here in integers; only the over weights are read from the GUI's over_table
// (checked against their formula by the GUI's own tests).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "support/render_fixture.h"
#include "render/kernels/color_convert.h"

// round(i j / 255) and round((255 - t) d / 255): 255 is odd, so neither meets a half.
inline int ref_mul(int i, int j) { return (2 * i * j + 255) / 510; }
inline int ref_alpha(int t, int d) {
  const int n = (255 - t) * d;
  return n >= 0 ? (2 * n + 255) / 510 : -((-2 * n + 255) / 510);
}
inline int ref_transparency(int a, int b) { return 255 - ref_mul(a, b); }

inline int ref_effective(int t, int m, int layer_t, bool mask) {
  if (mask) return ref_transparency(255 - ref_transparency(255 - t, m), 255 - layer_t);
  return layer_t == 0 ? t : ref_transparency(255 - t, 255 - layer_t);
}

inline bool ref_signed(const ttestlayout& lay, int ch) { return lay.model == color_model_lab && ch > 0; }

// 8-bit channel value; Lab a and b in their offset form (signed + 128).
inline int ref_get8(const ttestlayout& lay, const uint8_t* p, int ch) {
  return ref_signed(lay, ch) ? static_cast<int8_t>(p[ch]) + 128 : p[ch];
}
inline void ref_put8(const ttestlayout& lay, uint8_t* p, int ch, int v) {
  p[ch] = static_cast<uint8_t>(ref_signed(lay, ch) ? v - 128 : v);
}
inline int ref_get16(const ttestlayout& lay, const uint8_t* p, int ch) {
  if (ref_signed(lay, ch)) {
    int16_t v;
    std::memcpy(&v, p + 2 * ch, 2);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, p + 2 * ch, 2);
  return v;
}
inline void ref_put16(const ttestlayout& lay, uint8_t* p, int ch, double v) {
  const double lo = ref_signed(lay, ch) ? -32768 : 0, hi = ref_signed(lay, ch) ? 32767 : 65535;
  const int w = static_cast<int>(std::clamp(std::nearbyint(v), lo, hi));
  const uint16_t bits = static_cast<uint16_t>(w);
  std::memcpy(p + 2 * ch, &bits, 2);
}
inline double ref_unit(int v) { return static_cast<double>(static_cast<float>(v / 255.0L)); }

// Lays layer pixel P with effective transparency u over composite pixel C.
inline void ref_lay(const ttestlayout& lay, uint8_t* C, const uint8_t* P, int u) {
  const int T = lay.t;
  if (u == 255) return;
  if (lay.depth == 1) {
    if (u == 0) {
      std::memcpy(C, P, lay.bpp);
      C[T] = 0;
      return;
    }
    const int c = C[T];
    int out[4];
    for (int ch = 0; ch < lay.channels; ++ch) {
      const int cv = ref_get8(lay, C, ch), pv = ref_get8(lay, P, ch);
      if (c == 0) out[ch] = cv + ref_alpha(u, pv - cv);
      else if (c == 255) out[ch] = pv;
      else out[ch] = std::min(255, ref_mul(cv, over_table[c][u].lower_weight) + ref_mul(pv, over_table[c][u].upper_weight));
    }
    for (int ch = 0; ch < lay.channels; ++ch) ref_put8(lay, C, ch, out[ch]);
    if (c == 255) C[T] = static_cast<uint8_t>(u);
    else if (c != 0) C[T] = static_cast<uint8_t>(over_table[c][u].transparency);
    return;
  }
  if (u == 0) {  // colours and the t byte; the byte after t stays the composite's
    std::memcpy(C, P, T);
    C[T] = 0;
    return;
  }
  const int c = C[T];
  const double a = 1 - ref_unit(u), b = 1 - ref_unit(c), e = a + b - a * b;
  if (lay.depth == 2) {
    for (int ch = 0; ch < lay.channels; ++ch) {
      const double cv = ref_get16(lay, C, ch), pv = ref_get16(lay, P, ch);
      if (c == 0) ref_put16(lay, C, ch, (pv - cv) * a + cv);
      else if (c == 255) ref_put16(lay, C, ch, pv);
      else ref_put16(lay, C, ch, cv * (1 - a) * b / e + pv * a / e);
    }
  } else {
    float cv[3], pv[3];
    std::memcpy(cv, C, 12);
    std::memcpy(pv, P, 12);
    for (int ch = 0; ch < 3; ++ch) {
      if (c == 0) cv[ch] = static_cast<float>((static_cast<double>(pv[ch]) - cv[ch]) * a + cv[ch]);
      else if (c == 255) cv[ch] = pv[ch];
      else cv[ch] = static_cast<float>(cv[ch] * (1 - a) * b / e + pv[ch] * a / e);
    }
    std::memcpy(C, cv, 12);
  }
  if (c == 255) C[T] = static_cast<uint8_t>(u);
  else if (c != 0) C[T] = static_cast<uint8_t>(255 - static_cast<int>(std::nearbyint(255 * e)));
}

// The display pixel (blue, green, red) of a composite pixel at (x, y): laid over the checkerboard
// pixel, hidden channels blanked, converted by the rules of its layout (Lab without colour
// management: a grey of its lightness). tone_scale and gamma: HDR.
inline void ref_display(const ttestlayout& lay, const uint8_t* pixel, int x, int y, const uint8_t* const checker[2],
                        const bool hidden[4], float tone_scale, float gamma, uint8_t bgr[3]) {
  uint8_t p[16];
  std::memcpy(p, pixel, lay.bpp);
  const uint8_t* k = checker[(y >> 3) & 1] + (x & 15) * lay.bpp;
  const int t = p[lay.t];
  for (int ch = 0; ch < lay.channels; ++ch) {
    if (lay.depth == 1) {
      if (t > 0) {
        const int v = ref_get8(lay, p, ch), kv = ref_get8(lay, k, ch);
        ref_put8(lay, p, ch, kv + ref_alpha(t, v - kv));
      }
      if (hidden[ch]) p[ch] = 0;
    } else if (lay.depth == 2) {
      if (t == 255) std::memcpy(p + 2 * ch, k + 2 * ch, 2);
      else if (t > 0) {
        const double v = ref_get16(lay, p, ch), kv = ref_get16(lay, k, ch);
        ref_put16(lay, p, ch, (v - kv) * (1 - ref_unit(t)) + kv);
      }
      if (hidden[ch]) std::memset(p + 2 * ch, 0, 2);
    } else {
      float v, kv;
      std::memcpy(&v, p + 4 * ch, 4);
      std::memcpy(&kv, k + 4 * ch, 4);
      if (t == 255) v = kv;
      else if (t > 0) v = static_cast<float>((static_cast<double>(v) - kv) * (1 - ref_unit(t)) + kv);
      if (hidden[ch]) v = 0;
      std::memcpy(p + 4 * ch, &v, 4);
    }
  }
  auto set = [&](int r, int g, int b) {
    bgr[0] = static_cast<uint8_t>(b), bgr[1] = static_cast<uint8_t>(g), bgr[2] = static_cast<uint8_t>(r);
  };
  auto cmyk = [&](int c, int m, int ye, int kk) {
    uint8_t r, g, b;
    cmyk_to_rgb_bytes(static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(ye), static_cast<uint8_t>(kk), r, g, b);
    set(r, g, b);
  };
  if (lay.model == color_model_hdr) {
    int v[3];
    for (int ch = 0; ch < 3; ++ch) {
      float f;
      std::memcpy(&f, p + 4 * ch, 4);
      const float s = gamma != 1.0f ? powf(f, 1.0f / gamma) * tone_scale : f * tone_scale;
      v[ch] = !(f > 0) || std::isnan(s) ? 0 : static_cast<int>(std::clamp(std::nearbyint(static_cast<double>(s)), 0.0, 255.0));
    }
    set(v[0], v[1], v[2]);
  } else if (lay.depth == 1) {
    switch (lay.model) {
      case color_model_rgb: set(p[0], p[1], p[2]); break;
      case color_model_lab: set(p[0], p[0], p[0]); break;
      case color_model_cmyk: cmyk(p[0], p[1], p[2], p[3]); break;
      default: set(p[0], p[0], p[0]); break;
    }
  } else {
    switch (lay.model) {
      case color_model_rgb: set(p[1], p[3], p[5]); break;
      case color_model_lab: set(p[1], p[1], p[1]); break;
      case color_model_cmyk: cmyk(p[1], p[3], p[5], p[7]); break;
      default: set(p[1], p[1], p[1]); break;
    }
  }
}
