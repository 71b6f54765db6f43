// The row procedures of the adjustment and fill layers: each reads the composite of the layers
// below (extra) as R, G, B, T bytes and writes the layer's own row (pixels) (see adjust_layers.h).
#include <algorithm>
#include <cstring>

#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/curves.h"
#include "adjust/tones/hue.h"
#include "app/resources/patterns.h"
#include "color/pixel_helpers.h"
#include "liveeffects/liveeffects.h"
#include "os/rounding.h"

namespace {

constexpr int32_t adjust_rows_levels_channel = 261;

// Floor modulo, so that a layer origin right or below of a pixel still tiles from the origin.
int32_t adjust_rows_wrap(int32_t v, int32_t n) {
  const int32_t m = v % n;
  return m < 0 ? m + n : m;
}

// The pattern's full pixels when they are in memory.
const tpatternrecord* adjust_rows_pattern(int32_t number) {
  if (number < 1 || number > int32_t(pattern_table.size())) return nullptr;
  const tpatternrecord& p = pattern_at(number);
  if (p.width <= 0 || p.height <= 0 || p.pixels.size() < size_t(p.width) * size_t(p.height) * 3) return nullptr;
  return &p;
}

// The joined tables of a Color curves layer (channel curve, then the master curve), made again only
// when its points or smoothing change.
struct tadjustcurvecache {
  int32_t key[25] = {-1};
  uint8_t joined[3][256] = {};
};
tadjustcurvecache adjust_rows_curves;

const uint8_t (*adjust_rows_curve_tables(int32_t image, int32_t layer, int32_t effect))[256] {
  int32_t key[25];
  for (int32_t i = 0; i < 25; ++i) key[i] = adjust_layer_setting(image, layer, effect, 257 + i);
  tadjustcurvecache& c = adjust_rows_curves;
  if (std::equal(key, key + 25, c.key)) return c.joined;
  const float tension = float(std::clamp(key[24], 0, 100)) / 100.0f;
  uint8_t tables[4][256];
  for (int32_t set = 0; set < 4; ++set) {
    const int32_t* outer = key + 4 * set;
    const int32_t* middle = key + 16 + 2 * set;
    int32_t p[6] = {outer[0], outer[1], middle[0], middle[1], outer[2], outer[3]};
    for (int32_t& v : p) v = std::clamp(v, 0, 255);
    spline_curve_table(0, 0, p[0], p[1], p[2], p[3], p[4], p[5], 255, 255, tension, tables[set]);
  }
  // Set 1 is the master curve, sets 2..4 red, green and blue.
  for (int32_t ch = 0; ch < 3; ++ch)
    for (int32_t v = 0; v < 256; ++v) c.joined[ch][v] = tables[0][tables[ch + 1][v]];
  std::copy(key, key + 25, c.key);
  return c.joined;
}

}  // namespace

void adjust_layer_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                      void* pixels, void* extra) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  // Other layouts are left to the compositor, which lays a pixel-less layer as fully transparent.
  if (!r || !l || !adjust_layer_accepts(*r) || !l->effects || effect < 1 || effect > l->effect_count) return;
  const int32_t kind = l->effects[effect - 1].kind;
  const auto setting = [&](int32_t n) { return adjust_layer_setting(image, layer, effect, n); };
  const int32_t step = r->bytes_per_pixel;
  const uint8_t* in = static_cast<const uint8_t*>(extra);
  uint8_t* out = static_cast<uint8_t*>(pixels);
  switch (kind) {
    case adjust_kind_invert:
      for (int32_t i = 0; i < count; ++i, in += step, out += step)
        out[0] = uint8_t(255 - in[0]), out[1] = uint8_t(255 - in[1]), out[2] = uint8_t(255 - in[2]), out[3] = in[3];
      break;
    case adjust_kind_desaturate:
      for (int32_t i = 0; i < count; ++i, in += step, out += step) {
        const uint8_t grey = uint8_t((in[0] + in[1] + in[2]) / 3);
        out[0] = out[1] = out[2] = grey, out[3] = in[3];
      }
      break;
    case adjust_kind_color_fill: {
      const uint8_t c[3] = {uint8_t(setting(0)), uint8_t(setting(1)), uint8_t(setting(2))};
      for (int32_t i = 0; i < count; ++i, out += step) out[0] = c[0], out[1] = c[1], out[2] = c[2], out[3] = 0;
      break;
    }
    case adjust_kind_pattern_fill:
    case adjust_kind_alpha_pattern: {
      const tpatternrecord* p = adjust_rows_pattern(setting(0));
      if (!p) {
        // A pattern missing or not loaded paints nothing: what lies below shows as it is.
        std::memmove(out, in, size_t(count) * size_t(step));
        break;
      }
      const uint8_t* prow = p->pixels.data() + size_t(adjust_rows_wrap(y, p->height)) * size_t(p->width) * 3;
      const uint8_t c[3] = {uint8_t(setting(1)), uint8_t(setting(2)), uint8_t(setting(3))};
      for (int32_t i = 0; i < count; ++i, out += step) {
        const uint8_t* q = prow + size_t(adjust_rows_wrap(x + i, p->width)) * 3;
        if (kind == adjust_kind_pattern_fill) {
          out[0] = q[0], out[1] = q[1], out[2] = q[2], out[3] = 0;
        } else {
          out[0] = c[0], out[1] = c[1], out[2] = c[2];
          out[3] = uint8_t(255 - (q[0] + q[1] + q[2]) / 3);
        }
      }
      break;
    }
    case adjust_kind_hue: {
      const int32_t h = setting(0), colorize = setting(3);
      const int32_t ds = round_int(float(setting(1) - 100) * 2.55f), dv = round_int(float(setting(2) - 100) * 2.55f);
      for (int32_t i = 0; i < count; ++i, in += step, out += step) {
        if (in[3] == 255) continue;
        hue_pixel8(in, out, h, ds, dv, colorize != 0);
        out[3] = in[3];
      }
      break;
    }
    case adjust_kind_gamma:
    case adjust_kind_levels:
    case adjust_kind_contrast: {
      uint8_t t[256];
      for (int32_t v = 0; v < 256; ++v) t[v] = uint8_t(setting(v));
      // Levels changes the channel its dialog chose (1 all, 2 red, 3 green, 4 blue).
      const int32_t channel = kind == adjust_kind_levels ? setting(adjust_rows_levels_channel) : 1;
      for (int32_t i = 0; i < count; ++i, in += step, out += step) {
        for (int32_t c = 0; c < 3; ++c) out[c] = channel <= 1 || channel > 4 || channel - 2 == c ? t[in[c]] : in[c];
        out[3] = in[3];
      }
      break;
    }
    case adjust_kind_curves: {
      const uint8_t(*t)[256] = adjust_rows_curve_tables(image, layer, effect);
      for (int32_t i = 0; i < count; ++i, in += step, out += step)
        out[0] = t[0][in[0]], out[1] = t[1][in[1]], out[2] = t[2][in[2]], out[3] = in[3];
      break;
    }
    case adjust_kind_balance: {
      float f[3];
      for (int32_t c = 0; c < 3; ++c) f[c] = float(setting(c) + 100) / 100.0f;
      for (int32_t i = 0; i < count; ++i, in += step, out += step) {
        for (int32_t c = 0; c < 3; ++c) out[c] = uint8_t(std::clamp(round_int(float(in[c]) * f[c]), 0, 255));
        out[3] = in[3];
      }
      break;
    }
    default: break;
  }
}

void adjust_layer_install_rows() {
  for (int32_t kind : {adjust_kind_invert, adjust_kind_desaturate, adjust_kind_color_fill, adjust_kind_pattern_fill,
                       adjust_kind_alpha_pattern, adjust_kind_hue, adjust_kind_gamma, adjust_kind_levels,
                       adjust_kind_curves, adjust_kind_balance, adjust_kind_contrast})
    liveeffect_kinds[kind].row = adjust_layer_row;
}
