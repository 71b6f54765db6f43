// The HDR compose and blend rows on 512-bit registers.
//
// The compose row lays sixteen pixels a step (four registers of four pixels, transposed within each
// 128-bit lane into red, green, blue and the word holding t; each channel then widened to two
// registers of eight doubles), each pixel by its own case of the plain row's rule (lay_hdr in
// compose_rows.cpp), chosen by lane masks: u 0 takes the layer's colours, u 255 keeps the
// composite's, an opaque composite pixel takes the faded rule (P - C) a + C, a fully transparent
// one the layer's colours with t = u, and the rest the weighted rule. The weighted rule is computed
// as compose_weighted.h does on AVX2 (C low + P up, the pixel's two weights being the doubles of
// the table of every (u, ct) pair, hdr_pair_weights, and the rule as written wherever that sum lies
// within a sliver of a rounding boundary), but the sum is fused (one rounding fewer, so never
// further from the rule) and the weights are computed here by the table's own operations: two
// divisions of sixteen lanes cost less than sixteen reads all over a table of a megabyte. A step
// whose every pixel takes the weighted rule (a layer and a composite that both have transparency of
// their own) is laid without lane masks.
// Every float and every t byte is therefore the plain row's.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "render/kernels/blend_hdr_avx512.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/kernel_paths.h"
#include "render/kernels/simd_avx512.h"

namespace {

// ---- Sixteen pixels ----

enum thdr512mode { hdr512_masked, hdr512_plain, hdr512_faded };

// Four registers of four pixels into red, green, blue and the t word, and back: a four-by-four
// transpose within each 128-bit lane, its own inverse. Element 4 L + k of a channel then holds pixel
// 4 k + L.
inline void hdr512_transpose(__m512* v) {
  const __m512 t0 = _mm512_unpacklo_ps(v[0], v[1]), t1 = _mm512_unpackhi_ps(v[0], v[1]);
  const __m512 t2 = _mm512_unpacklo_ps(v[2], v[3]), t3 = _mm512_unpackhi_ps(v[2], v[3]);
  v[0] = _mm512_shuffle_ps(t0, t2, 0x44);
  v[1] = _mm512_shuffle_ps(t0, t2, 0xEE);
  v[2] = _mm512_shuffle_ps(t1, t3, 0x44);
  v[3] = _mm512_shuffle_ps(t1, t3, 0xEE);
}

inline void hdr512_load(const uint8_t* p, __m512* v) {
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) v[k] = _mm512_loadu_ps(reinterpret_cast<const float*>(p + 64 * k));
  hdr512_transpose(v);
}

// Sixteen pixels from channels back into memory.
inline void hdr512_store(uint8_t* p, __m512* v) {
  hdr512_transpose(v);
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) _mm512_storeu_ps(reinterpret_cast<float*>(p + 64 * k), v[k]);
}

// Sixteen mask bytes in the lanes' order of pixels.
inline __m512i hdr512_mask_bytes(const uint8_t* m) {
  const __m128i order = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm512_cvtepu8_epi32(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)), order));
}

// The low and high eight lanes of floats as doubles.
inline __m512d hdr512_low(__m512 v) { return _mm512_cvtps_pd(_mm512_castps512_ps256(v)); }
inline __m512d hdr512_high(__m512 v) { return _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1)); }
inline __m512 hdr512_floats(__m512d lo, __m512d hi) {
  return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo)), _mm512_cvtpd_ps(hi), 1);
}

// 1 - v / 255 of sixteen lanes (0..255) in two halves, v / 255 being the float division's quotient
// (the float nearest it, as unit_fraction_table holds it).
inline void hdr512_complements(__m512i v, __m512d& lo, __m512d& hi) {
  const __m512 f = _mm512_div_ps(_mm512_cvtepi32_ps(v), _mm512_set1_ps(255.0f));
  const __m512d one = _mm512_set1_pd(1.0);
  lo = _mm512_sub_pd(one, hdr512_low(f));
  hi = _mm512_sub_pd(one, hdr512_high(f));
}

// Bytes 0..12 of each pixel: the colours and t, not the three bytes after t.
constexpr __mmask64 hdr512_layer_bytes = 0x1FFF1FFF1FFF1FFFull;

// What a row keeps from step to step: the layer's weights a of the last transparencies met (a layer's
// own opacity and runs of one transparency give the same ones again).
// (Constructors written out: an implicit one would not take the instruction set of this file.)
struct thdr512row {
  __m512i u;
  __m512d a_lo, a_hi;
  thdr512row() : u(_mm512_set1_epi32(-1)), a_lo(_mm512_setzero_pd()), a_hi(_mm512_setzero_pd()) {}
  void weights_a(__m512i v) {
    if (_mm512_cmpneq_epi32_mask(v, u) == 0) return;
    u = v;
    hdr512_complements(v, a_lo, a_hi);
  }
};

// Lanes of the weighted rule's quick sums whose float may not be the rule's, by the test of
// unsure_float (compose_weighted.h), taken in two parts over the sixteen lanes of a step. On the
// doubles: a lane within 2^12 units of a point half-way between floats, read from the low 32 bits
// of each double (bits 0..28 of such a point are 0x10000000), which for both halves fit one
// register. On the floats: a magnitude of FLT_MIN or less, infinite or NaN, which covers every
// double outside the normal floats (a double just below FLT_MIN may round up to it), and colours of
// opposite signs.
inline __m512i hdr512_near_key(__m512d lo, __m512d hi) {
  const __m512i low_words = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i words = _mm512_permutex2var_epi32(_mm512_castpd_si512(lo), low_words, _mm512_castpd_si512(hi));
  return _mm512_and_si512(_mm512_add_epi32(words, _mm512_set1_epi32((1 << 12) - (1 << 28))),
                          _mm512_set1_epi32((1 << 29) - (1 << 13)));
}

// Lanes whose float is 0, subnormal, FLT_MIN, infinite or NaN: twice the magnitude's bits less
// 0x01000001 wraps above every normal float's but FLT_MIN's.
inline __m512i hdr512_outside_key(__m512 f) {
  return _mm512_sub_epi32(_mm512_slli_epi32(_mm512_castps_si512(f), 1), _mm512_set1_epi32(0x01000001));
}

// The colours of the faded and weighted lanes of sixteen pixels, as floats into laid. The channels go
// to memory first and widen to doubles straight from there, which spares the shuffle unit.
[[gnu::always_inline]] inline void hdr512_mixed(const __m512* cv, const __m512* pv, __m512i u, __m512i ct, __mmask16 faded,
                                                __mmask16 general, const thdr512row& row, __m512* laid) {
  alignas(64) float lanes[6][16];
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
    _mm512_store_ps(lanes[ch], cv[ch]);
    _mm512_store_ps(lanes[3 + ch], pv[ch]);
  }
  // Read back half by half: taking them out of the registers costs a shuffle each.
  asm("" : "+m"(lanes));
  const __m512d one = _mm512_set1_pd(1.0);
  __m512d a[2] = {one, one}, b[2] = {one, one};
  if (general) {
    hdr512_complements(u, a[0], a[1]);
    hdr512_complements(ct, b[0], b[1]);
  }
  const auto widen = [&](int k, int h) { return _mm512_cvtps_pd(_mm256_load_ps(lanes[k] + 8 * h)); };
  __m512d g[2][3];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    const __mmask8 faded_h = static_cast<__mmask8>(faded >> 8 * h), general_h = static_cast<__mmask8>(general >> 8 * h);
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) g[h][ch] = _mm512_setzero_pd();
    if (!(faded_h | general_h)) continue;
    if (general_h) {
      // The pair's two weights by the operations that made the table of them, hdr_pair_weights.
      const __m512d e = _mm512_sub_pd(_mm512_add_pd(a[h], b[h]), _mm512_mul_pd(a[h], b[h]));
      const __m512d r = _mm512_div_pd(one, e);
      const __m512d low = _mm512_mul_pd(_mm512_mul_pd(_mm512_sub_pd(one, a[h]), b[h]), r);
      const __m512d up = _mm512_mul_pd(a[h], r);
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch)
        // Fused: one rounding fewer than the plain sum, so within the same bound of the rule.
        g[h][ch] = _mm512_fmadd_pd(widen(ch, h), low, _mm512_mul_pd(widen(3 + ch, h), up));
    }
    if (faded_h) {
      const __m512d a = h ? row.a_hi : row.a_lo;
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const __m512d C = widen(ch, h);
        const __m512d f = _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(widen(3 + ch, h), C), a), C);
        g[h][ch] = _mm512_mask_blend_pd(faded_h, g[h][ch], f);
      }
    }
  }
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) laid[ch] = hdr512_floats(g[0][ch], g[1][ch]);
  if (!general) return;
  const __m512i near = _mm512_min_epu32(_mm512_min_epu32(hdr512_near_key(g[0][0], g[1][0]), hdr512_near_key(g[0][1], g[1][1])),
                                        hdr512_near_key(g[0][2], g[1][2]));
  const __m512i outside = _mm512_max_epu32(_mm512_max_epu32(hdr512_outside_key(laid[0]), hdr512_outside_key(laid[1])),
                                           hdr512_outside_key(laid[2]));
  __m512i signs = _mm512_setzero_si512();
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch)
    signs = _mm512_ternarylogic_epi32(signs, _mm512_castps_si512(cv[ch]), _mm512_castps_si512(pv[ch]), 0xF6);
  const __mmask16 unsure = _kor_mask16(_kor_mask16(_mm512_testn_epi32_mask(near, near),
                                                  _mm512_cmpgt_epu32_mask(outside, _mm512_set1_epi32(0xFDFFFFFD))),
                                      _mm512_movepi32_mask(signs));
  if (_kortestz_mask16_u8(_kand_mask16(unsure, general), _kand_mask16(unsure, general))) return;
  // The rule as written, C (1 - a) b / e + P a / e, for every weighted lane of the step.
  for (int h = 0; h < 2; ++h) {
    const __mmask8 general_h = static_cast<__mmask8>(general >> 8 * h);
    const __m512d e = _mm512_sub_pd(_mm512_add_pd(a[h], b[h]), _mm512_mul_pd(a[h], b[h]));
    for (int ch = 0; ch < 3; ++ch) {
      const __m512d C = widen(ch, h), P = widen(3 + ch, h);
      const __m512d x = _mm512_add_pd(_mm512_div_pd(_mm512_mul_pd(_mm512_mul_pd(C, _mm512_sub_pd(one, a[h])), b[h]), e),
                                      _mm512_div_pd(_mm512_mul_pd(P, a[h]), e));
      g[h][ch] = _mm512_mask_blend_pd(general_h, g[h][ch], x);
    }
  }
  for (int ch = 0; ch < 3; ++ch) laid[ch] = hdr512_floats(g[0][ch], g[1][ch]);
}

template <int Mode>
[[gnu::always_inline]] inline void hdr512_lay16(uint8_t* c, const uint8_t* p, const uint8_t* m, __m512i opacity, thdr512row& row) {
  const __m512i k255 = _mm512_set1_epi32(255);
  __m512 pv[4];
  hdr512_load(p, pv);
  const __m512i t = _mm512_and_si512(_mm512_castps_si512(pv[3]), k255);
  __m512i u;
  if constexpr (Mode == hdr512_masked) {
    const __m512i shown = mul255_512(_mm512_sub_epi32(k255, t), hdr512_mask_bytes(m));
    u = _mm512_sub_epi32(k255, mul255_512(shown, opacity));
  } else if constexpr (Mode == hdr512_plain) {
    u = t;
  } else {
    u = _mm512_sub_epi32(k255, mul255_512(_mm512_sub_epi32(k255, t), opacity));
  }
  const __mmask16 clear = _mm512_cmpeq_epi32_mask(u, k255), opaque = _mm512_testn_epi32_mask(u, u);
  if (clear == 0xFFFF) return;
  if (opaque == 0xFFFF) {
    // u 0 only where t is 0: the layer's bytes up to t, as they are.
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) _mm512_mask_storeu_epi8(c + 64 * k, hdr512_layer_bytes, _mm512_loadu_si512(p + 64 * k));
    return;
  }
  __m512 cv[4];
  hdr512_load(c, cv);
  const __m512i ct = _mm512_and_si512(_mm512_castps_si512(cv[3]), k255);
  const __mmask16 under_opaque = _mm512_testn_epi32_mask(ct, ct);
  if (under_opaque == 0xFFFF) {
    // Over opaque pixels only (a layer laid at its opacity or through its mask over the background,
    // the common case): the faded rule, the layer's colours where u is 0 and the composite's where
    // it is 255; every t stays 0, so the t words stay whole.
    row.weights_a(u);
    const __mmask16 ends = clear | opaque;
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) {
      const __m512d c_lo = hdr512_low(cv[ch]), c_hi = hdr512_high(cv[ch]);
      const __m512d f_lo = _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(hdr512_low(pv[ch]), c_lo), row.a_lo), c_lo);
      const __m512d f_hi = _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(hdr512_high(pv[ch]), c_hi), row.a_hi), c_hi);
      const __m512 f = hdr512_floats(f_lo, f_hi);
      cv[ch] = ends ? _mm512_mask_blend_ps(opaque, _mm512_mask_blend_ps(clear, f, cv[ch]), pv[ch]) : f;
    }
    hdr512_store(c, cv);
    return;
  }
  const __mmask16 under_clear = _mm512_cmpeq_epi32_mask(ct, k255);
  const __mmask16 active = static_cast<__mmask16>(~(clear | opaque));
  const __mmask16 faded = active & under_opaque;
  const __mmask16 general = active & static_cast<__mmask16>(~(under_opaque | under_clear));
  if (general == 0xFFFF) {
    // Every pixel by the weighted rule (a layer and a composite that both have transparency of
    // their own): no lane masks.
    __m512 laid[3];
    hdr512_mixed(cv, pv, u, ct, 0, 0xFFFF, row, laid);
#pragma GCC unroll 3
    for (int ch = 0; ch < 3; ++ch) cv[ch] = laid[ch];
    cv[3] = _mm512_castsi512_ps(_mm512_or_si512(_mm512_andnot_si512(k255, _mm512_castps_si512(cv[3])), mul255_512(u, ct)));
    hdr512_store(c, cv);
    return;
  }
  const __mmask16 take_layer = opaque | (active & under_clear);
  // The colours of faded and weighted lanes.
  if (faded) row.weights_a(u);
  __m512 laid[3];
  hdr512_mixed(cv, pv, u, ct, faded, general, row, laid);
  const __mmask16 computed = faded | general;
#pragma GCC unroll 3
  for (int ch = 0; ch < 3; ++ch) {
    const __m512 v = _mm512_mask_blend_ps(take_layer, cv[ch], pv[ch]);
    cv[ch] = _mm512_mask_blend_ps(computed, v, laid[ch]);
  }
  // The t byte: the composite's under u 255, u over a fully transparent pixel, round(u ct / 255)
  // (which is 255 - round(255 e)) by the weighted rule, else 0.
  __m512i t_out = _mm512_maskz_mov_epi32(clear, ct);
  t_out = _mm512_mask_mov_epi32(t_out, active & under_clear, u);
  t_out = _mm512_mask_mov_epi32(t_out, general, mul255_512(u, ct));
  cv[3] = _mm512_castsi512_ps(_mm512_or_si512(_mm512_andnot_si512(k255, _mm512_castps_si512(cv[3])), t_out));
  hdr512_store(c, cv);
}

template <int Mode>
void hdr512_compose_body(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count, int32_t opacity) {
  thdr512row row;
  const __m512i op = _mm512_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    if constexpr (Mode == hdr512_plain) {
      // A run of opaque layer pixels (every t byte 0) is copied sixteen pixels a step, the bytes
      // after each t kept, without moving pixels into channels.
      const __m512i t_bytes = _mm512_set4_epi32(0xFF, 0, 0, 0);
      for (; i + 16 <= count; i += 16) {
        const uint8_t* p = layer + int64_t{i} * 16;
        const __m512i p0 = _mm512_loadu_si512(p), p1 = _mm512_loadu_si512(p + 64);
        const __m512i p2 = _mm512_loadu_si512(p + 128), p3 = _mm512_loadu_si512(p + 192);
        const __m512i any = _mm512_or_si512(_mm512_or_si512(p0, p1), _mm512_or_si512(p2, p3));
        if (_mm512_test_epi32_mask(any, t_bytes) != 0) break;
        uint8_t* c = composite + int64_t{i} * 16;
        _mm512_storeu_si512(c, _mm512_mask_blend_epi8(hdr512_layer_bytes, _mm512_loadu_si512(c), p0));
        _mm512_storeu_si512(c + 64, _mm512_mask_blend_epi8(hdr512_layer_bytes, _mm512_loadu_si512(c + 64), p1));
        _mm512_storeu_si512(c + 128, _mm512_mask_blend_epi8(hdr512_layer_bytes, _mm512_loadu_si512(c + 128), p2));
        _mm512_storeu_si512(c + 192, _mm512_mask_blend_epi8(hdr512_layer_bytes, _mm512_loadu_si512(c + 192), p3));
      }
      if (i + 16 > count) break;
    }
    hdr512_lay16<Mode>(composite + int64_t{i} * 16, layer + int64_t{i} * 16, Mode == hdr512_masked ? mask + i : nullptr, op,
                       row);
  }
  if (i == count) return;
  // The last pixels in a step of their own, padded with pixels that every mode leaves alone (layer t
  // 255, mask 0).
  alignas(64) uint8_t c_pad[256] = {}, p_pad[256] = {}, m_pad[16] = {};
  const size_t left = static_cast<size_t>(count - i);
  for (size_t k = left; k < 16; ++k) p_pad[16 * k + 12] = 255;
  std::memcpy(c_pad, composite + int64_t{i} * 16, 16 * left);
  std::memcpy(p_pad, layer + int64_t{i} * 16, 16 * left);
  if (Mode == hdr512_masked) std::memcpy(m_pad, mask + i, left);
  hdr512_lay16<Mode>(c_pad, p_pad, m_pad, op, row);
  std::memcpy(composite + int64_t{i} * 16, c_pad, 16 * left);
}

void hdr512_compose_row(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count,
                        int32_t layer_transparency, bool use_mask) {
  const int32_t lt = layer_transparency < 0 ? 0 : layer_transparency > 255 ? 255 : layer_transparency;
  if (count <= 0 || lt == 255) return;
  if (use_mask) hdr512_compose_body<hdr512_masked>(composite, layer, mask, count, 255 - lt);
  else if (lt == 0) hdr512_compose_body<hdr512_plain>(composite, layer, mask, count, 255);
  else hdr512_compose_body<hdr512_faded>(composite, layer, mask, count, 255 - lt);
}

// The column's HDR entries.
constexpr void add_hdr_avx512(tkernelrows& rows) {
  rows.compose_hdr = hdr512_compose_row;
  hdr512_add_blend_rows(rows.blend_hdr, std::make_index_sequence<std::size(hdr512_blend_codes)>{});
}

}  // namespace
