// The HDR histogram and tone map on 512-bit registers, sixteen pixels a step.
//
// The histogram counts in batches (hdr_count_batches.h). The tone map with a gamma takes no power
// and, for nearly every channel, no table in memory either (a gather costs about a cycle a lane on
// these processors): it rounds the estimate of display_hdr_estimate.h with tables of 32 entries
// (each two registers) and three terms of the series. Tone maps the estimate does not serve, and
// every other tone map, go to the AVX2 row.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "render/kernels/compose_hdr_avx512.h"
#include "render/kernels/display_hdr_estimate.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/hdr_count_batches.h"
#include "render/kernels/kernel_paths.h"

namespace {

// ---- The histogram ----

// The bytes of sixteen pixels, red, green, blue and a spare byte each (what the transparency word
// gives as a channel, not counted), four pixels a register with no transposition. True when the
// transparency byte of one of them is above 0.
inline bool hdr512_count_bytes(const uint8_t* p, uint8_t* out) {
  const __m512 scale = _mm512_set1_ps(255.0f), zero = _mm512_setzero_ps();
  __m512i seen = _mm512_setzero_si512();
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m512 v = _mm512_loadu_ps(reinterpret_cast<const float*>(p + 64 * k));
    seen = _mm512_or_si512(seen, _mm512_castps_si512(v));
    // NaN times 255 is NaN, which the maximum turns into its second operand, 0.
    const __m512i bytes = _mm512_cvtps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(v, scale), zero), scale));
    _mm_store_si128(reinterpret_cast<__m128i*>(out + 16 * k), _mm512_cvtepi32_epi8(bytes));
  }
  return _mm512_test_epi32_mask(seen, _mm512_set4_epi32(0xFF, 0, 0, 0)) != 0;
}

bool hdr512_counts(const uint8_t* s, int32_t n, int32_t* counts) {
  return hdr_counts_in_batches<16>(s, n, counts, hdr512_count_bytes);
}

// ---- The tone map ----

// What the row's steps share, in registers.
struct thdr512tone {
  __m512 powers_low, powers_high, steps_low, steps_high, inverses_low, inverses_high, terms[3], half;
  __m512i first, top;
  const thdrthresholds* t;
  thdr512tone(const thdrestimate<5, 3>& e, const thdrthresholds* thresholds)
      : powers_low(_mm512_load_ps(e.powers)), powers_high(_mm512_load_ps(e.powers + 16)),
        steps_low(_mm512_load_ps(e.steps)), steps_high(_mm512_load_ps(e.steps + 16)),
        inverses_low(_mm512_load_ps(e.inverses)), inverses_high(_mm512_load_ps(e.inverses + 16)),
        terms{_mm512_set1_ps(e.terms[0]), _mm512_set1_ps(e.terms[1]), _mm512_set1_ps(e.terms[2])},
        half(_mm512_set1_ps(e.half)),
        first(_mm512_set1_epi32(e.first)), top(_mm512_set1_epi32(e.top)), t(thresholds) {}
};

// The bytes of the lanes given from the thresholds' buckets (as thdrtonemap::settled), for channels
// from the first threshold to below the top one.
inline __m512i hdr512_settled(__m512i bits, const thdrthresholds& t, __mmask16 lanes, __m512i bytes) {
  const __m128i shift = _mm_cvtsi32_si128(t.shift);
  const __m512i d = _mm512_sub_epi32(bits, _mm512_set1_epi32(t.first));
  const __m512i k = _mm512_srl_epi32(d, shift);
  const __m512i place = _mm512_sub_epi32(d, _mm512_sll_epi32(k, shift));
  const __m512i e = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, k, t.entries.data(), 4);
  const __mmask16 reached = _mm512_cmpge_epi32_mask(place, _mm512_srli_epi32(e, 11));
  const __m512i byte = _mm512_mask_add_epi32(_mm512_and_si512(e, _mm512_set1_epi32(255)), reached,
                                             _mm512_and_si512(e, _mm512_set1_epi32(255)),
                                             _mm512_and_si512(_mm512_srli_epi32(e, 8), _mm512_set1_epi32(7)));
  return _mm512_mask_mov_epi32(bytes, lanes, byte);
}

inline __m512i hdr512_tone_bytes(__m512 c, const thdr512tone& m) {
  const __m512i bits = _mm512_castps_si512(c);
  // Signed, so that negative channels fall below the first threshold; NaN lies above +infinity.
  const __mmask16 inside = _mm512_cmpge_epi32_mask(bits, m.first) & _mm512_cmplt_epi32_mask(bits, m.top);
  const __mmask16 above = _mm512_cmpge_epi32_mask(bits, m.top) & _mm512_cmple_epi32_mask(bits, _mm512_set1_epi32(0x7F800000));
  // The permutes read the low five bits of the exponent field and of j.
  const __m512 power = _mm512_permutex2var_ps(m.powers_low, _mm512_srli_epi32(bits, 23), m.powers_high);
  const __m512i j = _mm512_srli_epi32(bits, 18);
  // The mantissa as a float of 1..2 (0xEA: a and b, or c).
  const __m512 mantissa = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(bits, _mm512_set1_epi32(0x007FFFFF), _mm512_set1_epi32(0x3F800000), 0xEA));
  const __m512 r = _mm512_fmsub_ps(mantissa, _mm512_permutex2var_ps(m.inverses_low, j, m.inverses_high), _mm512_set1_ps(1.0f));
  __m512 series = _mm512_fmadd_ps(m.terms[2], r, m.terms[1]);
  series = _mm512_fmadd_ps(series, r, m.terms[0]);
  series = _mm512_fmadd_ps(series, r, _mm512_set1_ps(1.0f));
  const __m512 v = _mm512_mul_ps(power, _mm512_mul_ps(_mm512_permutex2var_ps(m.steps_low, j, m.steps_high), series));
  const __m512i rounded = _mm512_cvtps_epi32(v);
  // v less v rounded to the nearest integer, ties to even, as the conversion rounds.
  const __m512 off = _mm512_abs_ps(_mm512_reduce_ps(v, 0));
  __m512i bytes = _mm512_mask_mov_epi32(_mm512_maskz_mov_epi32(inside, rounded), above, _mm512_set1_epi32(255));
  const __mmask16 unsure = _mm512_mask_cmp_ps_mask(inside, off, m.half, _CMP_GT_OQ);
  if (unsure) bytes = hdr512_settled(bits, *m.t, unsure, bytes);
  return bytes;
}

// Pixels from p, lanes of the pixels before count only (1..16).
inline void hdr512_tone_step(const uint8_t* s, uint8_t* d, int32_t count, const thdr512tone& m) {
  __m512 v[4];
  if (count >= 16) {
    hdr512_load(s, v);
  } else {
    for (int k = 0; k < 4; ++k) {
      const int32_t here = count - 4 * k < 0 ? 0 : count - 4 * k > 4 ? 4 : count - 4 * k;
      v[k] = _mm512_maskz_loadu_ps(static_cast<__mmask16>((1u << (4 * here)) - 1), s + 64 * k);
    }
    hdr512_transpose(v);
  }
  const __m512i bgr = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(hdr512_tone_bytes(v[0], m), 16),
                                                      _mm512_slli_epi32(hdr512_tone_bytes(v[1], m), 8)),
                                      hdr512_tone_bytes(v[2], m));
  // Lane 4 L + k holds pixel 4 k + L.
  const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m512i pixels = _mm512_permutexvar_epi32(order, bgr);
  // The fourth byte keeps what it held: not written, rather than read and written back, which would
  // wait for the display composite's memory.
  const __mmask64 bytes = count >= 16 ? 0x7777777777777777ull : 0x7777777777777777ull >> (64 - 4 * count);
  _mm512_mask_storeu_epi8(d, bytes, pixels);
}

void hdr512_display(const tdisplayrow& row, const uint8_t* s, uint8_t* d, int32_t n) {
  // The thresholds are asked each time: they are kept for the last tone map asked, which may not be
  // this row's.
  const thdrthresholds* t = row.tone.gamma != 1.0f ? hdr_thresholds_for(row.tone) : nullptr;
  const thdrestimate<5, 3>* e = t ? hdr_estimate_for<5, 3>(row.tone, t) : nullptr;
  if (!e) {
    avx2_kernel_rows.display_hdr(row, s, d, n);
    return;
  }
  const thdr512tone m(*e, t);
  for (int32_t i = 0; i < n; i += 16) hdr512_tone_step(s + int64_t{i} * 16, d + int64_t{i} * 4, n - i, m);
}

constexpr void add_hdr_display_avx512(tkernelrows& rows) {
  rows.count_hdr = hdr512_counts;
  rows.display_hdr = hdr512_display;
}

}  // namespace
