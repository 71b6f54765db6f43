// The 16-bit RGB display rows on 128-bit registers, four pixels a step (the SSE2 column's; the AVX2
// column has its own, display16_avx2.h, and the AVX-512 one its row over opaque runs, display16_avx512.h):
// the row itself (the high byte of each word, the fourth display byte kept), and the row over a
// leading run of opaque pixels, tested for transparency and converted in the same pass, whose step
// that meets a transparent pixel goes to the plain row, which stops at the exact pixel. The last
// pixels go to the plain rows; bytes as theirs (display_rows.cpp).
//
// Include only from an instruction-set file, after everything else (see compose_simd.h).
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/kernels/display_rows.h"
#include "render/kernels/kernel_paths.h"

namespace {

// Four pixels (two in a and two in b, as memory holds them) into display pixels at out.
inline void rgb16_four(__m128i a, __m128i b, uint8_t* out) {
  const __m128i low = _mm_set1_epi32(0xFF), middle = _mm_set1_epi32(0xFF00),
                spare = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i rgb = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));  // red, green, blue, t's neighbour
  const __m128i bgr = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(rgb, low), 16), _mm_and_si128(rgb, middle)),
                                   _mm_and_si128(_mm_srli_epi32(rgb, 16), low));
  __m128i* at = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(spare, _mm_loadu_si128(at)), _mm_andnot_si128(spare, bgr)));
}

inline const __m128i* rgb16_pixels(const uint8_t* s, int32_t i) { return reinterpret_cast<const __m128i*>(s + int64_t{i} * 8); }

inline void rgb16_display(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) rgb16_four(_mm_loadu_si128(rgb16_pixels(s, i)), _mm_loadu_si128(rgb16_pixels(s, i) + 1), d + int64_t{i} * 4);
  if (i < n) scalar_kernel_rows().display_rgb16(tdisplayrow{}, s + int64_t{i} * 8, d + int64_t{i} * 4, n - i);
}

inline int32_t rgb16_opaque_display(const uint8_t* s, uint8_t* d, int32_t n) {
  // Byte 6 of each of the two pixels of a register: their t bytes.
  const __m128i t_bytes = _mm_set_epi32(0x00FF0000, 0, 0x00FF0000, 0), zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i a = _mm_loadu_si128(rgb16_pixels(s, i)), b = _mm_loadu_si128(rgb16_pixels(s, i) + 1);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(a, b), t_bytes), zero)) != 0xFFFF) break;
    rgb16_four(a, b, d + int64_t{i} * 4);
  }
  return i + display_rgb16_opaque_scalar(s + int64_t{i} * 8, d + int64_t{i} * 4, n - i);
}

}  // namespace
