// The built-in per-pixel brush effects of kinds 5..30, one dab row at a time (see
// brushfx_internal.h). Columns run left to right in place: a pixel's left neighbour has already
// changed, its right one not yet. Pixels of coverage 0 or 1 are never changed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/config/settings_tools.h"
#include "app/run/startup_state.h"
#include "gui/surface/colors.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "liveeffects/liveeffects.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "tools/brushfx/brushfx_internal.h"
#include "tools/paint/color_sources.h"

namespace {

// Changes one dab row per call, choosing the effect by the dab's kind. brushfx_row_effect gets the
// row already loaded, adds the rows above and below for kinds 8, 9 and 13, and walks the columns
// under the stamp. Many effects work out a target colour and mix it in by coverage, either with
// the paint-over rule or with brushfx_pull; others set the bytes directly or draw straight into
// the layer. The caller writes the row back afterwards unless write_back was cleared.
constexpr double pi = 3.14159265358979323846;

inline uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// over(E, u): the paint-over rule with the paint's colour and the upper transparency u.
inline void over(uint8_t* pixel, const uint8_t* e, int32_t u) { paint_over4(pixel, e, u); }

// The texel under image (ix, iy) of the active pattern; false without one.
bool texel(int32_t ix, int32_t iy, uint8_t* t) {
  const uint8_t* pixels = nullptr;
  int32_t w = 0, h = 0;
  if (!active_pattern_pixels(pixels, w, h) || w < 1 || h < 1) return false;
  // Taking the absolute value mirrors the pattern about 0 instead of continuing it: with w = 8, ix
  // = -3 reads column 3. It also keeps the index from going negative when the dab hangs over the
  // left or top edge.
  const int64_t px = std::llabs(int64_t{ix}) % w, py = std::llabs(int64_t{iy}) % h;
  std::memcpy(t, pixels + (py * w + px) * 3, 3);
  return true;
}

// Hair spray's line: each Bresenham point from the start to the end moves half-way to the colour.
void brushfx_hair_line(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       const uint8_t* colour) {
  const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int32_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool along_x = dx >= dy;
  const int32_t longer = along_x ? dx : dy, shorter = along_x ? dy : dx;
  // From (0, 0) to (4, 2) the error starts at 0 and the points are (0, 0), (1, 1), (2, 1), (3, 2)
  // and (4, 2). Equal ends give a single point.
  int32_t error = 2 * shorter - longer;
  int32_t x = x1, y = y1;
  for (int32_t i = 0; i <= longer; ++i) {
    uint8_t pixel[16] = {};
    layer_get_pixel(image, layer, x, y, pixel);
    brushfx_pull(pixel, colour, 127);
    layer_put_pixel(image, layer, x, y, pixel);
    if (error >= 0) {
      if (along_x) y += sy;
      else x += sx;
      error -= 2 * longer;
    }
    if (along_x) x += sx;
    else y += sy;
    error += 2 * shorter;
  }
}

// Hot wax: the painted layer shows through its own two effects (ambient light and a bevel) at
// transparency 100; they are installed only on a layer without effects.
void hot_wax_layer(const tfxrow& f) {
  tlayerrecord* l = image_layer(f.image, f.layer);
  if (!l) return;
  l->transparency = 100;
  // The caller comes here for every covered pixel; once the two effects are in, this test stops
  // them from being added again, and it leaves a layer's existing effects alone.
  if (l->effect_count != 0) return;
  static constexpr int32_t kinds[2] = {9, 16};
  static constexpr int32_t counts[2] = {3, 4};
  static constexpr int32_t settings[2][4] = {{0, 0, 0, 0}, {5, 45, 50, 33}};
  teffectrecord* effects = nullptr;
  mem_alloc(effects, int64_t{2} * int64_t(sizeof(teffectrecord)));
  for (int32_t e = 0; e < 2; ++e) {
    effects[e] = teffectrecord{};
    effects[e].kind = kinds[e];
    effects[e].enabled = -1;
    effects[e].setting_count = counts[e];
    mem_alloc(effects[e].settings, int64_t{counts[e]} * int64_t(sizeof(int32_t)));
    std::memcpy(effects[e].settings, settings[e], size_t(counts[e]) * sizeof(int32_t));
  }
  // The array now belongs to the layer. It is linked before the installing calls, which get only
  // the layer and a number counted from 1.
  l->effects = effects;
  l->effect_count = 2;
  for (int32_t e = 1; e <= 2; ++e) install_liveeffect(f.image, f.layer, e, kinds[e - 1]);
}

// Brush FX and Bevel: the pixel above-left brightened and the one below-right darkened by d.
inline void emboss(tfxrow& f, int32_t c, int32_t d) {
  // c runs from 1 to w, so the margins of the row span keep c - 1 and c + 1 inside both rows.
  uint8_t* a = f.above + (c - 1) * 4;
  uint8_t* b = f.below + (c + 1) * 4;
  for (int32_t k = 0; k < 3; ++k) {
    a[k] = clamp_byte(a[k] + d);
    b[k] = clamp_byte(b[k] - d);
  }
}

}  // namespace

int32_t brushfx_random_below(int32_t n) {
  random_seed = random_seed * 1664525u + 1013904223u;
  // Scales the seed's high half to 0 .. n - 1: a high half of 32768 with n = 17 gives 557056 >> 16
  // = 8. n may be at most 65536, or the 32-bit product overflows.
  return static_cast<int32_t>(((random_seed >> 16) * static_cast<uint32_t>(n)) >> 16);
}

void brushfx_pull(uint8_t* pixel, const uint8_t* e, int32_t s) {
  // s is a strength, the opposite of the transparency that over() takes. Moving 100 towards 200
  // with s = 51 adds 20 and gives 120.
  for (int32_t k = 0; k < 3; ++k) pixel[k] = clamp_byte(pixel[k] + alpha_entry(255 - s, e[k] - pixel[k]));
}

void brushfx_box_average(tfxrow& f) {
  int64_t sum[3] = {0, 0, 0};
  uint8_t* row = f.row;
  for (int32_t r = 0; r < f.h; ++r) {
    layer_get_row(f.image, f.layer, f.x - f.hw, f.y - f.hh + r, f.x - f.hw + f.w - 1, row);
    for (int32_t c = 0; c < f.w; ++c)
      for (int32_t k = 0; k < 3; ++k) sum[k] += row[c * 4 + k];
  }
  const int64_t n = int64_t{f.w} * f.h;
  for (int32_t k = 0; k < 3; ++k) f.average[k] = static_cast<uint8_t>(sum[k] / n);
  f.average[3] = 0;
}

void brushfx_row_effect(tfxrow& f) {
  const bool four = four_byte_rows(f.target);
  const bool hdr = f.target.layout.bytes_per_channel == 4 && !f.target.grey_rows;
  const bool rows_around = f.kind == 8 || f.kind == 9 || f.kind == 13;
  if (rows_around) {
    // Stays 0 for the rest of the stroke; finish_brush_apply restores the saved spacing.
    if (f.kind == 8) brush_spacing = 0;
    // Read afresh for each dab row, so what the previous row's effect wrote into its neighbours is
    // carried on.
    layer_get_row(f.image, f.layer, f.x_left, f.iy - 1, f.x_left + f.span - 1, f.above);
    layer_get_row(f.image, f.layer, f.x_left, f.iy + 1, f.x_left + f.span - 1, f.below);
  }
  const timagerecord& image = image_table[f.image];
  for (int32_t c = 1; c <= f.w; ++c) {
    const int32_t k = f.stamp[c - 1];
    if (k <= 1) continue;
    const int32_t ix = f.x_left + c;
    uint8_t* p = f.row + int64_t{c} * f.bpp;
    uint8_t e[16] = {};
    // Kinds 17 and 18 are handled first because they also work on float rows; the effects after
    // this switch index four-byte pixels.
    switch (f.kind) {
      case 17:
      case 18:
        if (four) {
          e[0] = e[1] = e[2] = 128;
          over(p, e, 255 - k);
        } else if (hdr) {
          const float grey = 0.5f;
          for (int32_t j = 0; j < 3; ++j) std::memcpy(e + 4 * j, &grey, 4);
          paint_over(f.target, p, e, 255 - k);
        }
        continue;
      default:
        break;
    }
    if (!four) continue;
    switch (f.kind) {
      case 5:
        // Only a pixel strong in the first byte and weaker in the other two is greyed: (200, 50,
        // 50) passes and is pulled towards its luma, 82.
        if (p[0] > 96 && p[1] < 156 && p[2] < 156) {
          const uint8_t l = round_byte(0.2126L * p[0] + 0.7152L * p[1] + 0.0722L * p[2]);
          e[0] = e[1] = e[2] = l;
          brushfx_pull(p, e, k);
        }
        break;
      case 6:  // History brush: no source of earlier rows, so nothing changes.
        break;
      case 8: {
        // A quarter of the working colour's mean: (120, 60, 60) gives 240 / 12 = 20 as the
        // relief's height.
        const int32_t d = (f.working[0] + f.working[1] + f.working[2]) / 12;
        for (int32_t j = 0; j < 3; ++j) p[j] = static_cast<uint8_t>((p[j] + f.working[j]) >> 1);
        emboss(f, c, d);
        break;
      }
      case 9: {
        const uint8_t* l = p - 4;
        const uint8_t* r = p + 4;
        // The left and upper neighbours already carry this dab's result, the right and lower ones
        // do not. Four bytes add up to 1020 at most, so the shifted sum fits a byte.
        for (int32_t j = 0; j < 3; ++j) e[j] = static_cast<uint8_t>((l[j] + r[j] + f.above[c * 4 + j] + f.below[c * 4 + j]) >> 2);
        over(p, e, 255 - k);
        break;
      }
      case 10: {
        const int32_t n = brushfx_random_below(17) - 8;
        for (int32_t j = 0; j < 3; ++j) e[j] = clamp_byte(p[j] + n);
        over(p, e, 255 - k);
        break;
      }
      case 11: {
        const int32_t sx = std::clamp(ix - 2 + brushfx_random_below(5), 0, std::max(image.width - 1, 0));
        const int32_t sy = std::clamp(f.iy - 2 + brushfx_random_below(5), 0, std::max(image.height - 1, 0));
        // Read from the layer, not from f.row: pixels of this row still have their old values
        // there, while rows above already show this dab.
        layer_get_pixel(f.image, f.layer, sx, sy, e);
        over(p, e, 255 - k);
        break;
      }
      case 12:
      case 25: {
        uint8_t d[16] = {};
        layer_get_pixel(f.image, f.layer, ix, f.iy + 1, d);
        for (int32_t j = 0; j < 3; ++j) {
          const int32_t m = (p[j] + p[j - 4] + p[j + 4] + d[j]) >> 2;
          if (f.kind == 12) {
            const int32_t add = j == 0 ? k >> 5 : j == 1 ? k >> 6 : 0;
            e[j] = clamp_byte(m + add);
          } else {
            // Steps towards the foreground by at most 7 (coverage 255 >> 5). Below coverage 32 the
            // step is 0 and only the averaging remains.
            e[j] = clamp_byte(f.foreground[j] <= m ? m - (k >> 5) : m + (k >> 5));
          }
        }
        std::memcpy(p, e, 3);
        break;
      }
      case 13: emboss(f, c, (p[0] + p[1] + p[2]) / 48); break;
      case 15:
      case 16:
        for (int32_t j = 0; j < 3; ++j) e[j] = clamp_byte(p[j] + (f.kind == 15 ? 2 : -2));
        over(p, e, 255 - k);
        break;
      case 20:
        for (int32_t j = 0; j < 3; ++j) p[j] = clamp_byte(p[j] + (f.foreground[j] > p[j] ? 1 : -1));
        break;
      case 21:
        e[0] = e[1] = e[2] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
        brushfx_pull(p, e, k);
        break;
      case 22: {
        uint8_t t[3];
        if (!texel(ix, f.iy, t)) break;
        // A mid-grey texel of 128 gives 0.5 and takes 200 to 100; k >> 1 below then applies at
        // most about half of that change.
        const double factor = (double(t[0] + t[1] + t[2]) / 3.0) / 256.0;
        for (int32_t j = 0; j < 3; ++j) e[j] = round_byte(factor * p[j]);
        brushfx_pull(p, e, k >> 1);
        break;
      }
      case 23:
        // Reduces a byte to eight levels 32 apart: 200 becomes 192 + 15 = 207.
        for (int32_t j = 0; j < 3; ++j) e[j] = static_cast<uint8_t>((p[j] & 0xE0) + 15);
        brushfx_pull(p, e, k);
        break;
      case 24: {
        uint8_t t[3];
        if (!texel(ix, f.iy, t)) break;
        const int32_t g = (t[0] + t[1] + t[2]) / 3;
        // Dark texels let more colour through: k = 200 with g = 102 gives strength 120, and a
        // white texel gives 0.
        brushfx_pull(p, f.foreground, round_int(static_cast<long double>(k) * (255 - g) / 255.0L));
        break;
      }
      case 26:
        hot_wax_layer(f);
        std::memcpy(p, f.foreground, 3);
        // Coverage is taken off the fourth byte until it reaches 0: at k = 100, 255 becomes 155,
        // then 55, then 0 over three dabs.
        p[3] = static_cast<uint8_t>(std::max(0, p[3] - k));
        break;
      case 28: over(p, f.average, 255 - (k >> 1)); break;
      case 29: {
        // The hairs go straight into the layer, so writing back the row loaded earlier would wipe
        // out those that cross it.
        f.write_back = false;
        // One covered pixel in w on average starts a hair, which runs from the dab's centre to the
        // edge of its ellipse in that pixel's colour.
        if (brushfx_random_below(f.w) != 0) break;
        const double a = brushfx_random_below(360) * pi / 180.0;
        brushfx_hair_line(f.image, f.layer, f.x, f.y, f.x + round_int(f.hw * std::cos(a)),
                          f.y + round_int(f.hh * std::sin(a)), p);
        break;
      }
      case 30: {
        uint8_t s[16] = {};
        // Each 2 x 2 block takes its even corner's pixel: (7, 5) copies (6, 4).
        layer_get_pixel(f.image, f.layer, ix - ix % 2, f.iy - f.iy % 2, s);
        std::memcpy(p, s, 4);
        break;
      }
      default:
        break;
    }
  }
  if (rows_around) {
    layer_put_row(f.image, f.layer, f.x_left, f.iy - 1, f.x_left + f.span - 1, f.above);
    layer_put_row(f.image, f.layer, f.x_left, f.iy + 1, f.x_left + f.span - 1, f.below);
  }
  if (f.kind == 29) f.write_back = false;
}
