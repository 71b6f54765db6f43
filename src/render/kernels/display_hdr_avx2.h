// The HDR tone map with a gamma on 256-bit registers, eight pixels a step: the estimate of
// display_hdr_estimate.h takes neither a power nor a gather for nearly every channel. Its tables are
// of eight entries, one register each, read by one permute: the mantissa's top three bits and four
// terms of the series, and the power of the exponent as two factors (its low three bits and the next
// three). A table of 32 entries would take four permutes and three blends here, more than the
// gather it replaces. Every channel is first held to the estimate's lowest..highest, which give 0
// and 255 by the estimate itself, so no lane asks where it lies. Tone maps the estimate does not
// serve, and every other tone map, take the row of the thresholds alone (hdr_display,
// display_simd.h); pixels after the last whole step go to the plain row.
//
// Include only from kernels_avx2.cpp, after the vector rows (kernel_column.h): all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/kernels/display_hdr_estimate.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/display_simd.h"
#include "render/kernels/kernel_paths.h"
#include "render/kernels/simd_avx2.h"

namespace {

using thdr8estimate = thdrestimate<3, 4>;

// What the row's steps share.
struct thdr8tone {
  __m256 lowest, highest, unit_powers, eighth_powers, steps, inverses, terms[4], half;
  __m256i last;
  const thdrthresholds* t;
  thdr8tone(const thdr8estimate& e, const thdrthresholds* thresholds)
      : lowest(_mm256_castsi256_ps(_mm256_set1_epi32(e.lowest))),
        highest(_mm256_castsi256_ps(_mm256_set1_epi32(e.highest))),
        unit_powers(_mm256_load_ps(e.unit_powers)), eighth_powers(_mm256_load_ps(e.eighth_powers)),
        steps(_mm256_load_ps(e.steps)), inverses(_mm256_load_ps(e.inverses)),
        terms{_mm256_set1_ps(e.terms[0]), _mm256_set1_ps(e.terms[1]), _mm256_set1_ps(e.terms[2]),
              _mm256_set1_ps(e.terms[3])},
        half(_mm256_set1_ps(e.half)), last(_mm256_set1_epi32(static_cast<int32_t>(thresholds->entries.size()) - 1)),
        t(thresholds) {}
};

// The estimate's byte of each lane, and in off how far the estimate lies from the byte.
[[gnu::always_inline]] inline __m256i hdr8_tone_bytes(__m256 c, const thdr8tone& m, __m256& off) {
  // Held to lowest..highest: the maximum gives its second operand, lowest, for NaN.
  const __m256i bits = _mm256_castps_si256(_mm256_min_ps(_mm256_max_ps(c, m.lowest), m.highest));
  // The permutes read the low three bits of their index: the exponent field's, the field's next three
  // (bits 26..28 of the channel) and j's.
  const __m256 power = _mm256_mul_ps(_mm256_permutevar8x32_ps(m.eighth_powers, _mm256_srli_epi32(bits, 26)),
                                     _mm256_permutevar8x32_ps(m.unit_powers, _mm256_srli_epi32(bits, 23)));
  const __m256i j = _mm256_srli_epi32(bits, 20);
  // The mantissa as a float of 1..2.
  const __m256 mantissa = _mm256_castsi256_ps(
      _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007FFFFF)), _mm256_set1_epi32(0x3F800000)));
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 r = _mm256_fmsub_ps(mantissa, _mm256_permutevar8x32_ps(m.inverses, j), one);
  __m256 series = _mm256_fmadd_ps(m.terms[3], r, m.terms[2]);
  series = _mm256_fmadd_ps(series, r, m.terms[1]);
  series = _mm256_fmadd_ps(series, r, m.terms[0]);
  series = _mm256_fmadd_ps(series, r, one);
  const __m256 v = _mm256_mul_ps(power, _mm256_mul_ps(_mm256_permutevar8x32_ps(m.steps, j), series));
  // v less v rounded to the nearest integer, ties to even, as the conversion rounds.
  off = _mm256_andnot_ps(_mm256_set1_ps(-0.0f),
                         _mm256_sub_ps(v, _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)));
  return _mm256_cvtps_epi32(v);
}

// The red, green and blue floats of eight 16-byte pixels, two pixels a load: lanes 0..7 hold pixels
// 0, 2, 4, 6, 1, 3, 5, 7.
[[gnu::always_inline]] inline void hdr8_load(const uint8_t* p, __m256* c) {
  const auto pair = [p](int k) { return _mm256_loadu_ps(reinterpret_cast<const float*>(p + 32 * k)); };
  const __m256 a0 = pair(0), a1 = pair(1), a2 = pair(2), a3 = pair(3);
  const __m256 rg01 = _mm256_unpacklo_ps(a0, a1), bw01 = _mm256_unpackhi_ps(a0, a1);
  const __m256 rg23 = _mm256_unpacklo_ps(a2, a3), bw23 = _mm256_unpackhi_ps(a2, a3);
  c[0] = _mm256_shuffle_ps(rg01, rg23, 0x44);
  c[1] = _mm256_shuffle_ps(rg01, rg23, 0xEE);
  c[2] = _mm256_shuffle_ps(bw01, bw23, 0x44);
}

void hdr8_display(const tdisplayrow& row, const uint8_t* s, uint8_t* d, int32_t n) {
  // The thresholds are asked each time: they are kept for the last tone map asked, which may not be
  // this row's.
  const thdrthresholds* t = row.tone.gamma != 1.0f ? hdr_thresholds_for(row.tone) : nullptr;
  const thdr8estimate* e = t ? hdr_estimate_for<3, 4>(row.tone, t) : nullptr;
  if (!e || !e->held) {
    hdr_display<tavx2>(row, s, d, n);
    return;
  }
  const thdr8tone m(*e, t);
  const __m256i spare = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int32_t i = 0;
  // Pixel k lies in lane order[k] of the channels' registers (hdr8_load).
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (; i + 8 <= n; i += 8) {
    __m256 c[3], off[3];
    hdr8_load(s + int64_t{i} * 16, c);
    __m256i v[3] = {hdr8_tone_bytes(c[0], m, off[0]), hdr8_tone_bytes(c[1], m, off[1]), hdr8_tone_bytes(c[2], m, off[2])};
    // One test for the three channels: the lanes whose estimate lies within the margin of a half take
    // their byte from the thresholds' buckets.
    const __m256 furthest =
        _mm256_cmp_ps(_mm256_max_ps(_mm256_max_ps(off[0], off[1]), off[2]), m.half, _CMP_GT_OQ);
    if (!_mm256_testz_ps(furthest, furthest)) [[unlikely]] {
#pragma GCC unroll 3
      for (int ch = 0; ch < 3; ++ch) {
        const __m256i unsure = _mm256_castps_si256(_mm256_cmp_ps(off[ch], m.half, _CMP_GT_OQ));
        if (!_mm256_testz_si256(unsure, unsure))
          v[ch] = _mm256_blendv_epi8(v[ch], thdrtonemap<tavx2>::settled(c[ch], *m.t, m.last), unsure);
      }
    }
    // Red to byte 2, green to byte 1, blue to byte 0; the fourth byte keeps what it held.
    const __m256i bgr = _mm256_permutevar8x32_epi32(
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(v[0], 16), _mm256_slli_epi32(v[1], 8)), v[2]), order);
    uint8_t* out = d + int64_t{i} * 4;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_blendv_epi8(bgr, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)), spare));
  }
  if (i < n) scalar_kernel_rows().display_hdr(row, s + int64_t{i} * 16, d + int64_t{i} * 4, n - i);
}

}  // namespace
