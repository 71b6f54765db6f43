// The two ways the layer styles lay an effect colour c with transparency t on a layer pixel P
// (R, G, B, T): behind the pixel (the pixel is laid over the effect) and over it (the pixel keeps
// its transparency). Shared by the plane and the per-pixel styles.
#pragma once
#include <cstdint>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"

// Behind: only where t < 255; an empty pixel takes the effect, an opaque one stays.
inline void style_behind(uint8_t* p, const uint8_t c[3], int32_t t) {
  const int32_t T = p[3];
  if (t >= 255 || T == 0) return;
  if (T == 255) {
    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = uint8_t(t);
    return;
  }
  if (t == 0) {
    for (int32_t i = 0; i < 3; ++i) p[i] = uint8_t(c[i] + alpha_entry(T, p[i] - c[i]));
    p[3] = 0;
    return;
  }
  const toverentry& o = over_table[t][T];
  for (int32_t i = 0; i < 3; ++i) p[i] = uint8_t(multiply_table[c[i]][o.lower_weight] + multiply_table[p[i]][o.upper_weight]);
  p[3] = uint8_t(o.transparency);
}

// Over: only where T < 255 and t < 255; T is kept.
inline void style_over(uint8_t* p, const uint8_t c[3], int32_t t) {
  const int32_t T = p[3];
  if (T >= 255 || t >= 255) return;
  if (t == 0) {
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
  } else if (T == 0) {
    for (int32_t i = 0; i < 3; ++i) p[i] = uint8_t(p[i] + alpha_entry(t, c[i] - p[i]));
  } else {
    const toverentry& o = over_table[T][t];
    for (int32_t i = 0; i < 3; ++i)
      p[i] = uint8_t(multiply_table[p[i]][o.lower_weight] + multiply_table[c[i]][o.upper_weight]);
  }
}
