// The HDR blend rows on 512-bit registers: the float formulas of blend_hdr_simd.h (the same float
// operations per lane as the plain rows) over a vocabulary of 512-bit registers whose comparisons give
// lane masks, four pixels a register. The transparency word of each pixel is never written, nor is a
// colour whose result is not finite (the layer's value stays, as in the plain rows); the last pixels
// of a row take masked loads and stores instead of the plain row.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "image/records/blend_codes.h"
#include "render/kernels/blend_frame.h"
#include "render/kernels/blend_hdr_simd.h"

namespace {

// What thdrblend's formulas ask of a vocabulary, on 16 floats; comparisons give lane masks.
struct thdr512vocab {
  using tf = __m512;
  using ti = __m512i;
  static ti set32(int32_t v) { return _mm512_set1_epi32(v); }
  static ti andnot(ti a, ti b) { return _mm512_andnot_si512(a, b); }
  static ti bits(tf v) { return _mm512_castps_si512(v); }
  static tf fromi(ti v) { return _mm512_castsi512_ps(v); }
  static tf setf(float v) { return _mm512_set1_ps(v); }
  static tf mulf(tf a, tf b) { return _mm512_mul_ps(a, b); }
  static tf addf(tf a, tf b) { return _mm512_add_ps(a, b); }
  static tf subf(tf a, tf b) { return _mm512_sub_ps(a, b); }
  static tf divf(tf a, tf b) { return _mm512_div_ps(a, b); }
  static __mmask16 ltf(tf a, tf b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static __mmask16 eqf(tf a, tf b) { return _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
  static tf selectf(__mmask16 m, tf a, tf b) { return _mm512_mask_blend_ps(m, b, a); }
  // Float K of each pixel (128 bits) in all four lanes of that pixel.
  template <int K> static tf spreadf(tf v) { return _mm512_shuffle_ps(v, v, K * 0x55); }
};

// The colour lanes of four pixels (not the fourth float of each).
constexpr __mmask16 hdr512_colour_lanes = 0x7777;

// Four pixels: the colour lanes of `lanes` whose result is finite take it.
template <int32_t Code>
inline void hdr512_blend_four(uint8_t* layer, const uint8_t* composite, __mmask16 lanes) {
  float* lp = reinterpret_cast<float*>(layer);
  const __m512 l = _mm512_maskz_loadu_ps(lanes, lp);
  const __m512 c = _mm512_maskz_loadu_ps(lanes, reinterpret_cast<const float*>(composite));
  const __m512 r = thdrblend<thdr512vocab, Code>::formula(l, c);
  // Classes 0x01, 0x08, 0x10, 0x80: quiet NaN, +infinity, -infinity, signalling NaN.
  const __mmask16 not_finite = _mm512_fpclass_ps_mask(r, 0x99);
  _mm512_mask_storeu_ps(lp, _kandn_mask16(not_finite, lanes), r);
}

template <int32_t Code>
void hdr512_blend_row(uint8_t* layer, const uint8_t* composite, int32_t, int32_t, int32_t count) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    hdr512_blend_four<Code>(layer + int64_t{i} * 16, composite + int64_t{i} * 16, hdr512_colour_lanes);
    hdr512_blend_four<Code>(layer + int64_t{i} * 16 + 64, composite + int64_t{i} * 16 + 64, hdr512_colour_lanes);
  }
  for (; i < count; i += 4) {
    const int32_t left = count - i < 4 ? count - i : 4;
    const __mmask16 pixels = static_cast<__mmask16>((1u << (4 * left)) - 1);
    hdr512_blend_four<Code>(layer + int64_t{i} * 16, composite + int64_t{i} * 16, pixels & hdr512_colour_lanes);
  }
}

// Every code with a float formula, and Color.
constexpr int32_t hdr512_blend_codes[] = {blend_multiply,  blend_screen,     blend_difference, blend_negation,
                                          blend_average,   blend_lighten,    blend_darken,     blend_colordodge,
                                          blend_colorburn, blend_addition,   blend_subtraction, blend_color};

template <size_t... I>
constexpr void hdr512_add_blend_rows(tblendtable& t, std::index_sequence<I...>) {
  ((t[static_cast<size_t>(hdr512_blend_codes[I])] = &hdr512_blend_row<hdr512_blend_codes[I]>), ...);
}

}  // namespace
