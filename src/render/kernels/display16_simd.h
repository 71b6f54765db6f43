// The 16-bit RGB display row over a leading run of opaque pixels on 128-bit registers, for every
// vector column: four pixels a step, tested for transparency and converted in the same pass; the
// step that meets a transparent pixel, and the last pixels, go to the plain row, which stops at the
// exact pixel. Bytes as the plain row's (display_rows.cpp).
//
// Include only from an instruction-set file, after everything else (see compose_simd.h).
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/kernels/display_rows.h"

namespace {

inline int32_t rgb16_opaque_display(const uint8_t* s, uint8_t* d, int32_t n) {
  // Byte 6 of each of the two pixels of a register: their t bytes.
  const __m128i t_bytes = _mm_set_epi32(0x00FF0000, 0, 0x00FF0000, 0);
  const __m128i low = _mm_set1_epi32(0xFF), middle = _mm_set1_epi32(0xFF00),
                spare = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)), zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + int64_t{i} * 8));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + int64_t{i} * 8 + 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(a, b), t_bytes), zero)) != 0xFFFF) break;
    const __m128i rgb = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));  // red, green, blue, t's neighbour
    const __m128i bgr = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(rgb, low), 16), _mm_and_si128(rgb, middle)),
                                     _mm_and_si128(_mm_srli_epi32(rgb, 16), low));
    __m128i* out = reinterpret_cast<__m128i*>(d + int64_t{i} * 4);
    const __m128i kept = _mm_loadu_si128(out);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(spare, kept), _mm_andnot_si128(spare, bgr)));
  }
  return i + display_rgb16_opaque_scalar(s + int64_t{i} * 8, d + int64_t{i} * 4, n - i);
}

}  // namespace
