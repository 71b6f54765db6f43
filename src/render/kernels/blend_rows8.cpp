// The blend kernels of the 8-bit layouts (RGB, Lab, CMYK, grey). Every per-channel formula is
// written once and instantiated into one row loop per layout, so a kernel decides its code once per
// call and then runs a tight loop without per-pixel dispatch.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "render/kernels/blend_frame.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/color_convert.h"
#include "render/kernels/kernel_paths.h"

namespace {

// ---- Per-channel formulas: l is the layer's value of the channel, c the composite's (0..255);
// divisions truncate. Each result lies in 0..255.

int op_multiply(int l, int c) { return multiply_table[c][l] & 255; }
int op_screen(int l, int c) { return screen_table[c][l]; }
int op_overlay(int l, int c) { return c < 128 ? c * l / 128 : 255 - (255 - c) * (255 - l) / 128; }
int op_difference(int l, int c) { return std::abs(c - l); }
int op_negation(int l, int c) { return 255 - std::abs(255 - c - l); }
int op_exclusion(int l, int c) { return c + l - c * l / 128; }
int op_average(int l, int c) { return (c + l) / 2; }
int op_lighten(int l, int c) { return c > l ? c : l; }
int op_darken(int l, int c) { return c < l ? c : l; }
int op_softlight(int l, int c) {
  const int m = c * l / 256;
  const int s = 255 - (255 - c) * (255 - l) / 256;
  return m + (s - m) * c / 256;
}
int op_hardlight(int l, int c) { return l < 128 ? c * l / 128 : 255 - (255 - l) * (255 - c) / 128; }
// The four divisions below keep the layer value (or give the limit) where the divisor would be 0.
int op_colordodge(int l, int c) { return l == 255 ? 255 : std::min(255, 256 * c / (255 - l)); }
int op_colorburn(int l, int c) { return l == 0 ? 0 : std::max(0, 255 - 256 * (255 - c) / l); }
int op_reflect(int l, int c) { return l == 255 ? 255 : std::min(255, c * c / (255 - l)); }
int op_glow(int l, int c) { return c == 255 ? 255 : std::min(255, l * l / (255 - c)); }
int op_freeze(int l, int c) { return l == 0 ? 0 : std::max(0, 255 - (255 - c) * (255 - c) / l); }
int op_heat(int l, int c) { return c == 0 ? 0 : std::max(0, 255 - (255 - l) * (255 - l) / c); }
int op_addition(int l, int c) { return std::min(255, c + l); }
int op_subtraction(int l, int c) { return std::max(0, c + l - 256); }
int op_interpolation(int l, int c) { return std::min(255, cosine_table[l] + cosine_table[c]); }
int op_stamp(int l, int c) { return std::clamp(2 * l + c - 256, 0, 255); }

using tchannelop = int (*)(int l, int c);
struct tchannelcode {
  int32_t code;
  tchannelop op;
};

// The blend modes that work channel by channel; every 8-bit layout has all of them.
constexpr tchannelcode channel_codes[] = {
    {blend_multiply, op_multiply},       {blend_screen, op_screen},
    {blend_overlay, op_overlay},         {blend_difference, op_difference},
    {blend_negation, op_negation},       {blend_exclusion, op_exclusion},
    {blend_average, op_average},         {blend_lighten, op_lighten},
    {blend_darken, op_darken},           {blend_softlight, op_softlight},
    {blend_hardlight, op_hardlight},     {blend_colordodge, op_colordodge},
    {blend_colorburn, op_colorburn},     {blend_reflect, op_reflect},
    {blend_glow, op_glow},               {blend_freeze, op_freeze},
    {blend_heat, op_heat},               {blend_addition, op_addition},
    {blend_subtraction, op_subtraction}, {blend_interpolation, op_interpolation},
    {blend_stamp, op_stamp},
};

// ---- Row loops. Channels is also the offset of the transparency byte. SkipClear leaves fully
// transparent layer pixels alone (RGB and Lab): nothing of them would show anyway.

template <int Stride, int Channels, bool SkipClear, tchannelop Op>
void channel_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += Stride, composite += Stride) {
    if (SkipClear && layer[Channels] == 255) continue;
    for (int i = 0; i < Channels; ++i) layer[i] = static_cast<uint8_t>(Op(layer[i], composite[i]));
  }
}

// Color: every channel of the layer scaled by the composite's mean channel.
template <int Stride, int Channels, bool SkipClear>
void color_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += Stride, composite += Stride) {
    if (SkipClear && layer[Channels] == 255) continue;
    int sum = 0;
    for (int i = 0; i < Channels; ++i) sum += composite[i];
    const int g = sum / Channels;
    for (int i = 0; i < Channels; ++i) layer[i] = static_cast<uint8_t>(multiply_table[layer[i]][g]);
  }
}

// Hue, Saturation and Luminosity recombine the HSV parts of the two pixels; a saturation of 0 in
// the result gives a grey at the value taken.
enum class thsvpart { hue, saturation, luminosity };

template <thsvpart Part>
void hsv_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += 4, composite += 4) {
    if (layer[3] == 255) continue;
    int32_t hl, sl, vl, hc, sc, vc;
    rgb_to_hsv(layer[0], layer[1], layer[2], hl, sl, vl);
    rgb_to_hsv(composite[0], composite[1], composite[2], hc, sc, vc);
    int32_t h, s, v;
    if (Part == thsvpart::hue) h = hl, s = sc, v = vc;
    else if (Part == thsvpart::saturation) h = hc, s = sl, v = vc;
    else h = hc, s = sc, v = vl;
    int32_t r = v, g = v, b = v;
    if (s != 0) hsv_to_rgb(h, s, v, r, g, b);
    layer[0] = static_cast<uint8_t>(r);
    layer[1] = static_cast<uint8_t>(g);
    layer[2] = static_cast<uint8_t>(b);
  }
}

// ---- Lab: for Multiply, Screen, Color and Overlay the a and b channels are signed. The lookup
// tables have no entries for negative values; a negative index is taken as 0, which keeps every
// lookup inside the table and pulls such results toward the neutral axis.

inline int lab_index(int v) { return v < 0 ? 0 : v; }

int lab_multiply(int l, int c) { return multiply_table[lab_index(c)][lab_index(l)]; }
int lab_screen(int l, int c) { return screen_table[lab_index(c)][lab_index(l)]; }
// A negative composite value takes the signed product rounded toward minus infinity; results outside
// -128..127 keep their low 8 bits.
int lab_overlay(int l, int c) { return c < 0 ? (c * l) >> 7 : 255 - (255 - c) * (255 - l) / 128; }

template <tchannelop OpL, tchannelop OpAB>
void lab_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += 4, composite += 4) {
    if (layer[3] == 255) continue;
    layer[0] = static_cast<uint8_t>(OpL(layer[0], composite[0]));
    for (int i = 1; i < 3; ++i)
      layer[i] = static_cast<uint8_t>(
          OpAB(static_cast<int8_t>(layer[i]), static_cast<int8_t>(composite[i])));
  }
}

void lab_color_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += 4, composite += 4) {
    if (layer[3] == 255) continue;
    const int g = lab_index((composite[0] + static_cast<int8_t>(composite[1]) +
                             static_cast<int8_t>(composite[2])) / 3);
    layer[0] = static_cast<uint8_t>(multiply_table[layer[0]][g]);
    for (int i = 1; i < 3; ++i)
      layer[i] = static_cast<uint8_t>(multiply_table[lab_index(static_cast<int8_t>(layer[i]))][g]);
  }
}

// ---- Dispatch tables.

template <int Stride, int Channels, bool SkipClear, size_t... I>
constexpr void add_channel_codes(tblendtable& t, std::index_sequence<I...>) {
  ((t[channel_codes[I].code] = &channel_row<Stride, Channels, SkipClear, channel_codes[I].op>), ...);
}

template <int Stride, int Channels, bool SkipClear>
constexpr tblendtable channel_table() {
  tblendtable t{};
  add_channel_codes<Stride, Channels, SkipClear>(
      t, std::make_index_sequence<std::size(channel_codes)>{});
  t[blend_chessboard] = &chessboard_row<Stride>;
  return t;
}

constexpr tblendtable rgb8_table = [] {
  tblendtable t = channel_table<4, 3, true>();
  t[blend_color] = &color_row<4, 3, true>;
  t[blend_hue] = &hsv_row<thsvpart::hue>;
  t[blend_saturation] = &hsv_row<thsvpart::saturation>;
  t[blend_luminosity] = &hsv_row<thsvpart::luminosity>;
  return t;
}();

constexpr tblendtable lab8_table = [] {
  tblendtable t = rgb8_table;
  t[blend_multiply] = &lab_row<op_multiply, lab_multiply>;
  t[blend_screen] = &lab_row<op_screen, lab_screen>;
  t[blend_color] = &lab_color_row;
  t[blend_overlay] = &lab_row<op_overlay, lab_overlay>;
  return t;
}();

constexpr tblendtable cmyk8_table = [] {
  tblendtable t = channel_table<8, 4, false>();
  t[blend_color] = &color_row<8, 4, false>;
  return t;
}();

constexpr tblendtable gray8_table = channel_table<2, 1, false>();

}  // namespace

const tblendtable& blend_table_rgb8_scalar() { return rgb8_table; }

void blendrow_rgb8(int32_t, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                   int32_t count, int32_t code) {
  blend_dispatch(kernel_rows().blend_rgb8, layer, composite, x, y, count, code);
}

void blendrow_lab8(int32_t, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                   int32_t count, int32_t code) {
  blend_dispatch(lab8_table, layer, composite, x, y, count, code);
}

void blendrow_cmyk8(int32_t, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                    int32_t count, int32_t code) {
  blend_dispatch(cmyk8_table, layer, composite, x, y, count, code);
}

void blendrow_gray8(int32_t, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                    int32_t count, int32_t code) {
  blend_dispatch(gray8_table, layer, composite, x, y, count, code);
}

tblendkernel blend_kernel_for(int32_t model, int32_t bytes_per_channel) {
  if (bytes_per_channel == 1) {
    switch (model) {
      case color_model_rgb: return blendrow_rgb8;
      case color_model_lab: return blendrow_lab8;
      case color_model_cmyk: return blendrow_cmyk8;
      case color_model_gray: return blendrow_gray8;
      default: return nullptr;
    }
  }
  if (bytes_per_channel == 4 && model == color_model_hdr) return blendrow_hdr;
  return nullptr;
}
