// Levels' mapping: the 8-bit table, the 16-bit and float values, the channel choice and the row
// procedures the preview and OK run (see levels.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/levels.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"

// Maps pixel values from an input range to an output range and then through a grey exponent. The
// dialog's values live in the globals here; levels_prepare turns them into adjust_lut, which
// levels_row8 reads, so it must run before 8-bit rows are mapped. levels_row_deep needs no such
// call: it keeps its own 16-bit table and computes floats one by one. An adjustment layer carries
// the same values in its first effect, written by levels_prepare and read back by
// levels_load_settings.
int32_t levels_black_in = 0;
int32_t levels_white_in = 255;
float levels_grey = 1.0f;
int32_t levels_black_out = 0;
int32_t levels_white_out = 255;

namespace {

// The settings hold the 256 table entries, then four points at 256 to 259, the grey value at 260
// and the channel at 261.
constexpr int32_t levels_setting_count = 262;

// The two points of a range kept one apart, as the dialog's painting keeps them: equal typed
// values would divide by zero.
void levels_order(int32_t& black, int32_t& white) {
  black = std::clamp(black, 0, 255), white = std::clamp(white, 0, 255);
  // 300 and 300 are first clamped to 255 and 255, then become 254 and 255; 0 and 0 end as 0 and 1.
  if (black >= white) black = white - 1;
  if (black < 0) ++black, ++white;
}

float levels_nonzero(float v) { return v == 0.0f ? 0.0001f : v; }

// The slope (wo - bo) / (wi - bi) in single precision, as 255 / (wi - bi) over 255 / (wo - bo).
float levels_slope(int32_t bi, int32_t wi, int32_t bo, int32_t wo) {
  const float a = levels_nonzero(255.0f / float(wi - bi));
  const float b = levels_nonzero(255.0f / float(wo - bo));
  return a / b;
}

// The reciprocal makes larger grey values brighten: grey 2 gives exponent 0.5 and grey 0.5 gives
// exponent 2.
float levels_exponent(float grey) { return grey == 0.0f ? 0.0001f : 1.0f / grey; }

// A mapped value v of 0..top through the grey point: trunc((v / top)^e x top), 0 lifted to 0.01.
int32_t levels_gamma(int32_t v, float top, float e) {
  float x = float(v) / top;
  if (x == 0.0f) x = 0.01f;
  const float r = std::pow(x, e) * top;
  // The range and NaN are settled before the cast, since converting a float outside the integer's
  // range is undefined. For v = 64, top 255 and e = 0.5 the power gives about 127.75, which is cut
  // to 127.
  return r >= top ? int32_t(top) : r <= 0.0f || !(r == r) ? 0 : int32_t(r);
}

// One row buffer shared by both row procedures. It grows but does not shrink, and the pointer
// levels_row returns holds just until the next call, so rows cannot be mapped on two threads at
// once.
std::vector<uint8_t> levels_scratch;

uint8_t* levels_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, int32_t bytes_per_pixel) {
  const size_t need = size_t(x2 - x1 + 1) * size_t(std::max(bytes_per_pixel, 4));
  if (levels_scratch.size() < need) levels_scratch.resize(need);
  layer_get_row(image, layer, x1, y, x2, levels_scratch.data());
  return levels_scratch.data();
}

// The layer's first effect when the layer is an adjustment layer.
teffectrecord* levels_effect(int32_t image, int32_t layer) {
  tlayerrecord* l = image_layer(image, layer);
  // The settings themselves are not checked here; callers test their count and pointer before
  // using them.
  if (!l || l->kind != layer_kind_adjustment || l->effect_count < 1 || !l->effects) return nullptr;
  return &l->effects[0];
}

}  // namespace

// The points come in by value, so ordering them here leaves the dialog's variables as typed. For
// input 50 to 200, output 0 to 255 and grey 1, entry 100 becomes 50 x 1.7 = 85; entries up to 50
// give 0 and from 200 on give 255.
void levels_table(int32_t black_in, int32_t white_in, float grey, int32_t black_out, int32_t white_out,
                  uint8_t table[256]) {
  levels_order(black_in, white_in);
  levels_order(black_out, white_out);
  const float s = levels_slope(black_in, white_in, black_out, white_out);
  const float e = levels_exponent(grey);
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t clipped = std::clamp(i, black_in, white_in) - black_in;
    int32_t v = std::clamp<int32_t>(round_int(float(clipped) * s + float(black_out)), 0, 255);
    // Grey works on the value already in the output range: the 85 above becomes 147 at grey 2. At
    // exactly 1 the step is skipped, because the lifted zero would otherwise turn 0 into 2.
    if (grey != 1.0f) v = levels_gamma(v, 255.0f, e);
    table[i] = uint8_t(v);
  }
}

uint16_t levels_value16(uint16_t v, int32_t black_in, int32_t white_in, float grey, int32_t black_out,
                        int32_t white_out) {
  levels_order(black_in, white_in);
  levels_order(black_out, white_out);
  const float s = levels_slope(black_in, white_in, black_out, white_out);
  // 257 stretches 0..255 onto 0..65535 exactly, as 255 x 257 = 65535. Both ranges scale alike, so
  // the 8-bit slope still fits: 25700 with black at 50 gives 12850 x 1.7 = 21845, which is 85 x
  // 257.
  const int32_t bi = black_in * 257, wi = white_in * 257, bo = black_out * 257;
  const int32_t clipped = std::clamp<int32_t>(v, bi, wi) - bi;
  int32_t r = std::clamp<int32_t>(round_int(float(clipped) * s + float(bo)), 0, 65535);
  if (grey != 1.0f) r = levels_gamma(r, 65535.0f, levels_exponent(grey));
  return uint16_t(r);
}

float levels_value_float(float v, int32_t black_in, int32_t white_in, int32_t black_out, int32_t white_out) {
  levels_order(black_in, white_in);
  levels_order(black_out, white_out);
  const float s = levels_slope(black_in, white_in, black_out, white_out);
  const float bf = float(black_in) / 255.0f, bof = float(black_out) / 255.0f;
  return (std::max(v, bf) - bf) * s + bof;
}

uint32_t levels_channel_mask(int32_t color_model, int32_t channel) {
  int32_t count = 0;
  switch (color_model) {
    case color_model_rgb:
    case color_model_lab:
    case color_model_hdr: count = 3; break;
    case color_model_cmyk: count = 4; break;
    case color_model_gray: return 1u;
    default: return 0u;
  }
  // Bit c stands for channel c of a pixel. Channel 1 or less picks the whole set, 7 for three
  // channels and 15 for four; 2 and up pick one bit, so 5 gives 8 in CMYK but 0 in RGB, where the
  // row procedures then leave the row untouched.
  if (channel <= 1) return (1u << count) - 1u;
  return channel - 2 < count ? 1u << (channel - 2) : 0u;
}

void levels_prepare(int32_t image, int32_t layer) {
  levels_table(levels_black_in, levels_white_in, levels_grey, levels_black_out, levels_white_out, adjust_lut);
  teffectrecord* fx = levels_effect(image, layer);
  // Ordinary layers have no effect to fill and stop here, with the table already made.
  if (!fx || fx->setting_count < levels_setting_count || !fx->settings) return;
  for (int32_t i = 0; i < 256; ++i) fx->settings[i] = adjust_lut[i];
  fx->settings[256] = levels_black_in;
  fx->settings[257] = levels_white_in;
  fx->settings[258] = levels_black_out;
  fx->settings[259] = levels_white_out;
  // The float's bits go into the integer slot unchanged, since plain assignment would cut 1.5 to
  // 1. levels_load_settings copies them back the same way.
  std::memcpy(&fx->settings[260], &levels_grey, sizeof(float));
  fx->settings[261] = adjust_channel;
}

// The values are taken as stored, without range checks; the painting and levels_order bring them
// into range later.
void levels_load_settings(int32_t image, int32_t layer) {
  const teffectrecord* fx = levels_effect(image, layer);
  if (!fx || fx->setting_count < levels_setting_count || !fx->settings) return;
  levels_black_in = fx->settings[256];
  levels_white_in = fx->settings[257];
  levels_black_out = fx->settings[258];
  levels_white_out = fx->settings[259];
  std::memcpy(&levels_grey, &fx->settings[260], sizeof(float));
  adjust_channel = fx->settings[261];
}

void levels_row8(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || r->bytes_per_channel != 1 || x2 < x1) return;
  const uint32_t mask = levels_channel_mask(r->color_model, adjust_channel);
  if (!mask) return;
  const int32_t bpp = r->bytes_per_pixel;
  uint8_t* p = levels_row(image, layer, x1, y, x2, bpp);
  uint8_t* end = p + size_t(x2 - x1 + 1) * size_t(bpp);
  const uint8_t* t = adjust_lut;
  if (r->color_model == color_model_lab) {
    // a and b are signed: through the table as the histogram shows them, offset by 128.
    for (uint8_t* q = p; q < end; q += bpp) {
      if (mask & 1u) q[0] = t[q[0]];
      // Flipping the top bit turns a signed byte into its offset form and back: -10 is 0xF6, looks
      // up entry 118, and a result of 108 is stored as 0xEC, which is -20.
      for (int32_t c = 1; c < 3; ++c)
        if (mask & (1u << c)) q[c] = uint8_t(t[q[c] ^ 0x80] ^ 0x80);
    }
  } else if (mask == 7u && bpp == 4) {
    // The fourth byte of each pixel is left as it was read.
    for (uint8_t* q = p; q < end; q += 4) q[0] = t[q[0]], q[1] = t[q[1]], q[2] = t[q[2]];
  } else {
    // The mask has no bits beyond the model's own channels, so this loop serves single channels,
    // gray, CMYK and three-byte RGB without touching other bytes.
    for (uint8_t* q = p; q < end; q += bpp)
      for (int32_t c = 0; c < 4; ++c)
        if (mask & (1u << c)) q[c] = t[q[c]];
  }
  layer_put_row(image, layer, x1, y, x2, p);
}

void levels_row_deep(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  if (!r || x2 < x1 || (r->bytes_per_channel != 2 && r->bytes_per_channel != 4)) return;
  const uint32_t mask = levels_channel_mask(r->color_model, adjust_channel);
  if (!mask) return;
  const int32_t bpp = r->bytes_per_pixel, n = x2 - x1 + 1;
  uint8_t* p = levels_row(image, layer, x1, y, x2, bpp);
  if (r->bytes_per_channel == 4) {
    for (int32_t i = 0; i < n; ++i)
      for (int32_t c = 0; c < 3; ++c) {
        if (!(mask & (1u << c))) continue;
        float v;
        // Copied through memcpy because the byte buffer promises no alignment for a float.
        std::memcpy(&v, p + size_t(i) * bpp + 4 * c, 4);
        v = levels_value_float(v, levels_black_in, levels_white_in, levels_black_out, levels_white_out);
        std::memcpy(p + size_t(i) * bpp + 4 * c, &v, 4);
      }
  } else {
    // Every 16-bit value maps alike: one table of the whole range serves the row.
    static std::vector<uint16_t> table(65536);
    // What the table was last built from. The fifth key is 1 while made starts at -1, so the first
    // call builds the table whatever the points are; later rows rebuild it just when a point or
    // the grey value has changed.
    static int32_t made[5] = {-1, -1, -1, -1, -1};
    static float made_grey = -1.0f;
    const int32_t key[5] = {levels_black_in, levels_white_in, levels_black_out, levels_white_out, 1};
    if (!std::equal(key, key + 5, made) || made_grey != levels_grey) {
      for (int32_t v = 0; v < 65536; ++v)
        table[size_t(v)] = levels_value16(uint16_t(v), levels_black_in, levels_white_in, levels_grey,
                                          levels_black_out, levels_white_out);
      std::copy(key, key + 5, made);
      made_grey = levels_grey;
    }
    // Lab's a and b are signed: mapped offset by half the range.
    const bool lab = r->color_model == color_model_lab;
    // A zero flip leaves the word as it is, so one loop below can serve Lab and the other models
    // alike.
    const uint16_t flips[4] = {0, uint16_t(lab ? 0x8000 : 0), uint16_t(lab ? 0x8000 : 0), 0};
    const uint16_t* t = table.data();
    // The mask as a list, to save testing bits for every pixel: mask 2 gives the single entry 1.
    int32_t channels[4], count = 0;
    for (int32_t c = 0; c < 4; ++c)
      if (mask & (1u << c)) channels[count++] = c;
    // Three selected channels can only be 0, 1 and 2 here, so six bytes are moved together and the
    // fourth word stays untouched.
    if (count == 3 && bpp == 8 && !lab) {
      // RGB at 16 bits: the three colour words of every pixel at once.
      for (uint8_t *q = p, *end = p + size_t(n) * 8; q < end; q += 8) {
        uint16_t v[3];
        std::memcpy(v, q, 6);
        v[0] = t[v[0]], v[1] = t[v[1]], v[2] = t[v[2]];
        std::memcpy(q, v, 6);
      }
    } else {
      for (uint8_t *q = p, *end = p + size_t(n) * bpp; q < end; q += bpp)
        for (int32_t k = 0; k < count; ++k) {
          const int32_t c = channels[k];
          uint16_t v;
          std::memcpy(&v, q + 2 * c, 2);  // little-endian words, as the layouts store them
          v = uint16_t(t[uint16_t(v ^ flips[c])] ^ flips[c]);
          std::memcpy(q + 2 * c, &v, 2);
        }
    }
  }
  layer_put_row(image, layer, x1, y, x2, p);
}
