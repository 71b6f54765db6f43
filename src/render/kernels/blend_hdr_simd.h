// The HDR blend rows written once over a vector vocabulary V: every float formula of blend_hdr.cpp
// (and Color, which takes the composite's mean) on whole pixels, four floats each, one pixel per
// 128 bits. Each lane runs the plain formula's float operations in the same order, so every value,
// NaN and infinity alike, comes out the same; the fourth float of a pixel (the transparency word)
// is put back as it was, and a result that is not finite keeps the layer's value as the plain rows
// do. A pixel past the last whole vector goes to the plain row.
//
// Include only from an instruction-set file, after everything else (see compose_simd.h).
#pragma once
#include <cstdint>

#include "image/records/blend_codes.h"
#include "render/kernels/blend_frame.h"

namespace {

template <class V, int32_t Code>
struct thdrblend {
  using F = typename V::tf;
  static F abs(F v) { return V::fromi(V::andnot(V::set32(static_cast<int32_t>(0x80000000u)), V::bits(v))); }
  static F formula(F l, F c) {
    [[maybe_unused]] const F one = V::setf(1.0f), zero = V::setf(0.0f);
    if constexpr (Code == blend_multiply) return V::mulf(c, l);
    else if constexpr (Code == blend_screen) return abs(V::subf(V::addf(c, l), V::mulf(c, l)));
    else if constexpr (Code == blend_difference) return abs(V::subf(c, l));
    else if constexpr (Code == blend_negation) return V::subf(one, abs(V::subf(V::subf(one, c), l)));
    else if constexpr (Code == blend_average) return V::divf(V::addf(l, c), V::setf(2.0f));
    else if constexpr (Code == blend_lighten) return V::selectf(V::ltf(l, c), c, l);
    else if constexpr (Code == blend_darken) return V::selectf(V::ltf(c, l), c, l);
    else if constexpr (Code == blend_colordodge) return V::selectf(V::eqf(l, one), l, V::divf(c, V::subf(one, l)));
    else if constexpr (Code == blend_colorburn) {
      const F burnt = V::selectf(V::eqf(l, zero), l, V::subf(one, V::divf(V::subf(one, c), l)));
      return V::selectf(V::ltf(one, c), c, burnt);
    } else if constexpr (Code == blend_addition) return V::addf(c, l);
    else if constexpr (Code == blend_subtraction) {
      const F v = V::subf(V::addf(c, l), one);
      return V::selectf(V::ltf(v, zero), zero, v);
    } else {  // Color: the layer times the mean of the composite pixel's three channels
      const F sum = V::addf(V::addf(V::template spreadf<0>(c), V::template spreadf<1>(c)), V::template spreadf<2>(c));
      return V::mulf(l, V::divf(sum, V::setf(3.0f)));
    }
  }
};

template <class V, int32_t Code>
void blend_hdr_row(uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y, int32_t count) {
  using F = typename V::tf;
  using I = typename V::ti;
  constexpr int N = V::pixels / 4;  // pixels of 16 bytes per vector
  // The colour lanes of each pixel; its fourth float is the transparency word.
  alignas(32) static constexpr int32_t colour_lanes[8] = {-1, -1, -1, 0, -1, -1, -1, 0};
  const I colours = V::load(colour_lanes), exponent = V::set32(0x7F800000);
  int32_t i = 0;
  for (; i + N <= count; i += N) {
    uint8_t* lp = layer + int64_t{i} * 16;
    const F l = V::loadf(lp), c = V::loadf(composite + int64_t{i} * 16);
    const F r = thdrblend<V, Code>::formula(l, c);
    // Finite: the exponent bits not all set.
    const I finite = V::andnot(V::eq32(V::and_(V::bits(r), exponent), exponent), colours);
    V::storef(lp, V::selectf(finite, r, l));
  }
  if (i < count) blend_table_hdr_scalar()[Code](layer + int64_t{i} * 16, composite + int64_t{i} * 16, x + i, y, count - i);
}

// The HDR blend table of the path: every code with a float formula, Chessboard and the others null.
template <class V>
constexpr tblendtable blend_hdr_vector_table() {
  tblendtable t{};
  t[blend_multiply] = &blend_hdr_row<V, blend_multiply>;
  t[blend_screen] = &blend_hdr_row<V, blend_screen>;
  t[blend_difference] = &blend_hdr_row<V, blend_difference>;
  t[blend_negation] = &blend_hdr_row<V, blend_negation>;
  t[blend_average] = &blend_hdr_row<V, blend_average>;
  t[blend_lighten] = &blend_hdr_row<V, blend_lighten>;
  t[blend_darken] = &blend_hdr_row<V, blend_darken>;
  t[blend_colordodge] = &blend_hdr_row<V, blend_colordodge>;
  t[blend_colorburn] = &blend_hdr_row<V, blend_colorburn>;
  t[blend_addition] = &blend_hdr_row<V, blend_addition>;
  t[blend_subtraction] = &blend_hdr_row<V, blend_subtraction>;
  t[blend_color] = &blend_hdr_row<V, blend_color>;
  return t;
}

}  // namespace
