// Small pieces the AVX-512 rows share (compose16_avx512.h, compose_hdr_avx512.h).
//
// Include only from kernels_avx512.cpp's rows, after its instruction-set switch: all of it has
// internal linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

namespace {

// round(a b / 255) of 32-bit lanes 0..255: the product fits the lane's low word, and round(x / 255)
// of x <= 65025 is never a half.
inline __m512i mul255_512(__m512i a, __m512i b) {
  const __m512i x = _mm512_add_epi32(_mm512_mullo_epi16(a, b), _mm512_set1_epi32(128));
  return _mm512_srli_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 8)), 8);
}

}  // namespace
