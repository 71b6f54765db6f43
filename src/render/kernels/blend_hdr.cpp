// The blend kernel of high-dynamic-range layers: three single-precision channels per pixel, no
// limiting to 0..1, so Addition and Color dodge may leave values above 1 for the display's exposure
// to deal with. Codes with no float formula leave the row unchanged.
#include <cmath>
#include <cstring>
#include <utility>

#include "render/kernels/blend_frame.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/kernel_paths.h"

namespace {

constexpr int hdr_stride = 16;

inline float load_channel(const uint8_t* pixel, int i) {
  float v;
  std::memcpy(&v, pixel + 4 * i, sizeof v);
  return v;
}

inline void store_channel(uint8_t* pixel, int i, float v) { std::memcpy(pixel + 4 * i, &v, sizeof v); }

// A result that is not a finite number (an overflow, or a NaN or infinity that came in) keeps the
// layer's value instead, so the kernel never makes a pixel non-finite that was finite before.
inline float settle(float result, float l) { return std::isfinite(result) ? result : l; }

// ---- Per-channel formulas, l the layer's channel and c the composite's, in single precision.

float hdr_multiply(float l, float c) { return c * l; }
float hdr_screen(float l, float c) { return std::fabs(c + l - c * l); }
float hdr_difference(float l, float c) { return std::fabs(c - l); }
float hdr_negation(float l, float c) { return 1.0f - std::fabs(1.0f - c - l); }
float hdr_average(float l, float c) { return (l + c) / 2.0f; }
float hdr_lighten(float l, float c) { return c > l ? c : l; }
float hdr_darken(float l, float c) { return c < l ? c : l; }
// Where the division would be by zero the layer value stays, as in the 8-bit kernels.
float hdr_colordodge(float l, float c) { return l == 1.0f ? l : c / (1.0f - l); }
float hdr_colorburn(float l, float c) {
  if (c > 1.0f) return c;
  return l == 0.0f ? l : 1.0f - (1.0f - c) / l;
}
float hdr_addition(float l, float c) { return c + l; }
float hdr_subtraction(float l, float c) {
  const float v = c + l - 1.0f;
  return v < 0.0f ? 0.0f : v;
}

using thdrop = float (*)(float l, float c);
struct thdrcode {
  int32_t code;
  thdrop op;
};

constexpr thdrcode hdr_codes[] = {
    {blend_multiply, hdr_multiply},     {blend_screen, hdr_screen},
    {blend_difference, hdr_difference}, {blend_negation, hdr_negation},
    {blend_average, hdr_average},       {blend_lighten, hdr_lighten},
    {blend_darken, hdr_darken},         {blend_colordodge, hdr_colordodge},
    {blend_colorburn, hdr_colorburn},   {blend_addition, hdr_addition},
    {blend_subtraction, hdr_subtraction},
};

template <thdrop Op>
void hdr_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += hdr_stride, composite += hdr_stride)
    for (int i = 0; i < 3; ++i) {
      const float l = load_channel(layer, i);
      store_channel(layer, i, settle(Op(l, load_channel(composite, i)), l));
    }
}

// Color: each layer channel times the composite's mean channel.
void hdr_color_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  for (int32_t k = 0; k < count; ++k, layer += hdr_stride, composite += hdr_stride) {
    const float g =
        (load_channel(composite, 0) + load_channel(composite, 1) + load_channel(composite, 2)) / 3.0f;
    for (int i = 0; i < 3; ++i) {
      const float l = load_channel(layer, i);
      store_channel(layer, i, settle(l * g, l));
    }
  }
}

template <size_t... I>
constexpr tblendtable make_hdr_table(std::index_sequence<I...>) {
  tblendtable t{};
  ((t[hdr_codes[I].code] = &hdr_row<hdr_codes[I].op>), ...);
  t[blend_color] = &hdr_color_row;
  t[blend_chessboard] = &chessboard_row<hdr_stride>;
  return t;
}

constexpr tblendtable hdr_table = make_hdr_table(std::make_index_sequence<std::size(hdr_codes)>{});

}  // namespace

const tblendtable& blend_table_hdr_scalar() { return hdr_table; }

void blendrow_hdr(int32_t, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                  int32_t count, int32_t code) {
  blend_dispatch(kernel_rows().blend_hdr, layer, composite, x, y, count, code);
}
