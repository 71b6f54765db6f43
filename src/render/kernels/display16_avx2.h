// The 16-bit RGB display rows on 256-bit registers, eight pixels a step: the row itself and the row
// over a leading run of opaque pixels, which tests the t bytes as it converts and hands the step
// that meets a transparent pixel to the plain row, which stops at the exact pixel. Each display
// pixel's fourth byte is kept. The last pixels go to the plain rows; bytes as theirs
// (display_rows.cpp).
//
// Include only from kernels_avx2.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/kernels/display_rows.h"
#include "render/kernels/kernel_paths.h"

namespace {

// Eight pixels (four in a and four in b, as memory holds them) into display pixels at out.
inline void rgb16_eight_avx2(__m256i a, __m256i b, uint8_t* out) {
  // In each 128-bit lane (two pixels) the high bytes of blue, green and red of each pixel to its
  // display pixel's first three bytes, in the lane's low eight bytes.
  const __m256i gather = _mm256_setr_epi8(5, 3, 1, -128, 13, 11, 9, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                                          5, 3, 1, -128, 13, 11, 9, -128, -128, -128, -128, -128, -128, -128, -128, -128);
  const __m256i spare = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  // Pixels 0, 1, 4, 5 | 2, 3, 6, 7, then in order.
  const __m256i pairs = _mm256_unpacklo_epi64(_mm256_shuffle_epi8(a, gather), _mm256_shuffle_epi8(b, gather));
  const __m256i bgr = _mm256_permute4x64_epi64(pairs, 0xD8);
  __m256i* at = reinterpret_cast<__m256i*>(out);
  _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(spare, _mm256_loadu_si256(at)), bgr));
}

inline const __m256i* rgb16_pixels_avx2(const uint8_t* s, int32_t i) {
  return reinterpret_cast<const __m256i*>(s + int64_t{i} * 8);
}

inline void rgb16_display_avx2(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
    rgb16_eight_avx2(_mm256_loadu_si256(rgb16_pixels_avx2(s, i)), _mm256_loadu_si256(rgb16_pixels_avx2(s, i) + 1),
                     d + int64_t{i} * 4);
  if (i < n) scalar_kernel_rows().display_rgb16(tdisplayrow{}, s + int64_t{i} * 8, d + int64_t{i} * 4, n - i);
}

inline int32_t rgb16_opaque_display_avx2(const uint8_t* s, uint8_t* d, int32_t n) {
  // Byte 6 of each pixel: its t byte.
  const __m256i t_bytes = _mm256_set1_epi64x(int64_t{0xFF} << 48);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i a = _mm256_loadu_si256(rgb16_pixels_avx2(s, i)), b = _mm256_loadu_si256(rgb16_pixels_avx2(s, i) + 1);
    if (!_mm256_testz_si256(_mm256_or_si256(a, b), t_bytes)) break;
    rgb16_eight_avx2(a, b, d + int64_t{i} * 4);
  }
  return i + display_rgb16_opaque_scalar(s + int64_t{i} * 8, d + int64_t{i} * 4, n - i);
}

}  // namespace
