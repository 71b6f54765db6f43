// The HDR histogram and tone map on 512-bit registers, sixteen pixels a step.
//
// The histogram counts in batches (hdr_count_batches.h). The tone map with a gamma takes no power
// and, for nearly every channel, no table in memory either (a gather costs about a cycle a lane on
// these processors): the channel c = 2^e m, with m = (1 + j / 32)(1 + r) for the top five bits j
// of the mantissa, gives c^x scale (x = 1 / gamma) as three factors: scale 2^(e x) and
// (1 + j / 32)^x from tables held in registers, and a short series in r. The estimate lies within a
// known margin of the plain row's value, so its rounding is the plain row's byte unless the
// estimate falls within that margin of a half; those rare lanes take their byte from the
// thresholds' buckets (hdr_thresholds_for). Channels below the first threshold give 0, those from
// the last one up to +infinity 255, NaN 0. Tone maps whose bytes span more than 32 exponents, and
// every other tone map, go to the AVX2 row.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "render/kernels/compose_hdr_avx512.h"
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

// The estimate's tables and margin for one tone map, made the first time it is shown and kept for
// the last one (per thread, as the thresholds are).
struct thdr512estimate {
  thdrtone tone;
  bool usable;                       // false: the AVX2 row serves
  int32_t first, top;                // bits of the first threshold and of the one of byte 255
  alignas(64) float powers[32];      // scale 2^(x (f - 127)) at f mod 32, for the exponent fields f of the bytes
  alignas(64) float steps[32];       // (1 + j / 32)^x
  alignas(64) float inverses[32];    // 1 / (1 + j / 32)
  float terms[3];                    // the binomial series of (1 + r)^x from r^1 on
  float half;                        // an estimate this far or further from a half rounds as the plain row
};

// x (x - 1) .. (x - k + 1) / k!
inline double hdr512_binomial(double x, int k) {
  double c = 1.0;
  for (int i = 0; i < k; ++i) c = c * (x - i) / (i + 1);
  return c;
}

void hdr512_make_estimate(thdr512estimate& e, const thdrtone& tone, const thdrthresholds* t) {
  e.tone = tone;
  e.usable = false;
  // Thresholds of normal floats (the mantissa is read from the bits) up to one for byte 255.
  if (!t || t->entries.empty() || t->bits[1] < 0x00800000 || t->bits[255] == INT32_MAX || !(tone.scale < 3e38f)) return;
  e.first = t->bits[1];
  e.top = t->bits[255];
  const int32_t low = e.first >> 23;
  if (((e.top - 1) >> 23) - low > 31) return;
  const double x = static_cast<double>(1.0f / tone.gamma), scale = tone.scale;  // the plain row's exponent
  for (int32_t f = low; f < low + 32; ++f) e.powers[f & 31] = static_cast<float>(scale * __builtin_exp2(x * (f - 127)));
  for (int j = 0; j < 32; ++j) {
    e.steps[j] = static_cast<float>(__builtin_pow(1.0 + j / 32.0, x));
    e.inverses[j] = static_cast<float>(1.0 / (1.0 + j / 32.0));
  }
  for (int k = 0; k < 3; ++k) e.terms[k] = static_cast<float>(hdr512_binomial(x, k + 1));
  // The series' remainder for r < 1/32, and the roundings: each table entry, r, the three steps of the
  // series and the two products, far fewer than 32 floats' half units of the value; then the plain
  // row's own, a power within one unit and a product within half of one. Values above 256 round to 255
  // either way.
  double rest = 0.0;
  for (int k = 4; k < 60; ++k) rest += __builtin_fabs(hdr512_binomial(x, k)) * __builtin_pow(1.0 / 32.0, k);
  const double margin = 256.0 * (rest + 32.0 * 0x1p-24 + 3.0 * 0x1p-24);
  if (!(margin < 0.25)) return;
  e.half = static_cast<float>(0.5 - margin);
  e.usable = true;
}

// Null where the estimate cannot serve the tone map. t: the tone map's thresholds.
const thdr512estimate* hdr512_estimate_for(const thdrtone& tone, const thdrthresholds* t) {
  thread_local thdr512estimate kept{{-1.0f, 0.0f}, false, 0, 0, {}, {}, {}, {}, 0.0f};
  if (std::memcmp(&kept.tone, &tone, sizeof tone) != 0) hdr512_make_estimate(kept, tone, t);
  return kept.usable ? &kept : nullptr;
}

// What the row's steps share, in registers.
struct thdr512tone {
  __m512 powers_low, powers_high, steps_low, steps_high, inverses_low, inverses_high, terms[3], half;
  __m512i first, top;
  const thdrthresholds* t;
  thdr512tone(const thdr512estimate& e, const thdrthresholds* thresholds)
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
  const thdr512estimate* e = t ? hdr512_estimate_for(row.tone, t) : nullptr;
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
