// The 16-bit RGB display row over a leading run of opaque pixels on 512-bit registers: sixteen
// pixels a step, their t bytes tested and their high bytes gathered into display pixels in the same
// pass, stored under a byte mask that leaves each pixel's fourth byte as it was. The step that meets
// a transparent pixel, and the last pixels, go to the plain row, which stops at the exact pixel.
// Bytes as the plain row's (display_rows.cpp).
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/kernels/display_rows.h"

namespace {

inline int32_t rgb16_opaque_display_avx512(const uint8_t* s, uint8_t* d, int32_t n) {
  const __m512i t_bytes = _mm512_set1_epi64(int64_t{0xFF} << 48);
  // In each 128-bit lane (two pixels) the high bytes of blue, green and red of each pixel to its
  // display pixel's first three bytes, in the lane's low eight bytes.
  const __m512i gather = _mm512_broadcast_i32x4(_mm_setr_epi8(5, 3, 1, -128, 13, 11, 9, -128, -128, -128, -128, -128,
                                                              -128, -128, -128, -128));
  // The low eight bytes of every lane of the two registers, in pixel order.
  const __m512i lanes = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
  constexpr __mmask64 colour_bytes = 0x7777777777777777ull;
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i a = _mm512_loadu_si512(s + int64_t{i} * 8), b = _mm512_loadu_si512(s + int64_t{i} * 8 + 64);
    if (_mm512_test_epi64_mask(_mm512_or_si512(a, b), t_bytes)) break;
    const __m512i bgr = _mm512_permutex2var_epi64(_mm512_shuffle_epi8(a, gather), lanes, _mm512_shuffle_epi8(b, gather));
    _mm512_mask_storeu_epi8(d + int64_t{i} * 4, colour_bytes, bgr);
  }
  return i + display_rgb16_opaque_scalar(s + int64_t{i} * 8, d + int64_t{i} * 4, n - i);
}

}  // namespace
