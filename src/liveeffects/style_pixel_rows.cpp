// The row procedures of the per-pixel layer styles (see style_kinds.h): ambient, colour overlay,
// colour noise and pattern overlay change each non-empty pixel from its own value and their
// settings; the transparency stays except for the ambient's.
#include <algorithm>

#include "app/resources/patterns.h"
#include "app/run/startup_state.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "liveeffects/style_compose.h"
#include "liveeffects/style_kinds.h"

namespace {

uint8_t style_pixels_channel(int32_t image, int32_t layer, int32_t effect, int32_t n) {
  return uint8_t(std::clamp(style_setting(image, layer, effect, n), 0, 255));
}

// One draw of the shared generator for an amount a: an offset in -a .. a - 1.
int32_t style_pixels_draw(int32_t a) {
  random_seed = random_seed * 1664525u + 1013904223u;
  return int32_t((uint64_t(random_seed >> 16) * uint64_t(2 * a)) >> 16) - a;
}

// Floor modulo: a run left of or above the layer keeps the phase of the layer's origin.
int32_t style_pixels_wrap(int32_t v, int32_t n) {
  const int32_t m = v % n;
  return m < 0 ? m + n : m;
}

}  // namespace

// Semi-transparent pixels are laid over a pixel of the ambient colour with the same transparency.
void effect_ambient_row(int32_t image, int32_t layer, int32_t effect, int32_t, int32_t, int32_t count, void* pixels,
                        void*) {
  if (!style_layout_ok(image)) return;
  uint8_t a[3];
  for (int32_t i = 0; i < 3; ++i) a[i] = style_pixels_channel(image, layer, effect, i);
  uint8_t* p = static_cast<uint8_t*>(pixels);
  for (int32_t i = 0; i < count; ++i, p += 4) {
    const int32_t T = p[3];
    if (T == 0 || T == 255) continue;
    const toverentry& o = over_table[T][T];
    for (int32_t c = 0; c < 3; ++c)
      p[c] = uint8_t(multiply_table[a[c]][o.lower_weight] + multiply_table[p[c]][o.upper_weight]);
    p[3] = uint8_t(o.transparency);
  }
}

void effect_coloroverlay_row(int32_t image, int32_t layer, int32_t effect, int32_t, int32_t, int32_t count,
                             void* pixels, void*) {
  if (!style_layout_ok(image)) return;
  uint8_t c[3];
  for (int32_t i = 0; i < 3; ++i) c[i] = style_pixels_channel(image, layer, effect, i);
  const int32_t u = 255 - std::clamp(style_percent_to_byte(style_setting(image, layer, effect, 3)), 0, 255);
  uint8_t* p = static_cast<uint8_t*>(pixels);
  for (int32_t i = 0; i < count; ++i, p += 4) style_over(p, c, u);
}

void effect_colornoise_row(int32_t image, int32_t layer, int32_t effect, int32_t, int32_t, int32_t count, void* pixels,
                           void*) {
  if (!style_layout_ok(image)) return;
  int32_t amount[4];
  for (int32_t i = 0; i < 4; ++i) amount[i] = std::clamp(style_setting(image, layer, effect, i), 0, 255);
  const bool uniform = style_setting(image, layer, effect, 4) != 0;
  uint8_t* p = static_cast<uint8_t*>(pixels);
  for (int32_t i = 0; i < count; ++i, p += 4) {
    if (p[3] == 255) continue;
    int32_t d[3];
    if (uniform) d[0] = d[1] = d[2] = style_pixels_draw(amount[3]);
    else
      for (int32_t c = 0; c < 3; ++c) d[c] = style_pixels_draw(amount[c]);
    for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(p[c] + d[c], 0, 255));
  }
}

void effect_patternoverlay_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                               void* pixels, void*) {
  if (!style_layout_ok(image)) return;
  const int32_t n = style_setting(image, layer, effect, 0);
  if (load_pattern_pixels(n) == 0) return;
  const tpatternrecord& pat = pattern_at(n);
  const int32_t pw = pat.width, ph = pat.height;
  if (pw < 1 || ph < 1 || pat.pixels.size() < size_t(pw) * size_t(ph) * 3) return;
  const int32_t u = std::clamp(style_percent_to_byte(style_setting(image, layer, effect, 1)), 0, 255);
  const uint8_t* row = pat.pixels.data() + size_t(style_pixels_wrap(y, ph)) * size_t(pw) * 3;
  int32_t column = style_pixels_wrap(x, pw);
  uint8_t* p = static_cast<uint8_t*>(pixels);
  for (int32_t i = 0; i < count; ++i, p += 4, column = column + 1 == pw ? 0 : column + 1) {
    const int32_t T = p[3];
    if (T == 255 || u == 0) continue;
    const uint8_t* q = row + size_t(column) * 3;
    if (u == 255) {
      p[0] = q[0], p[1] = q[1], p[2] = q[2];
    } else if (T == 0) {
      for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t(p[c] + alpha_entry(255 - u, q[c] - p[c]));
    } else {
      const toverentry& o = over_table[T][255 - u];
      for (int32_t c = 0; c < 3; ++c)
        p[c] = uint8_t(multiply_table[p[c]][o.lower_weight] + multiply_table[q[c]][o.upper_weight]);
    }
  }
}
