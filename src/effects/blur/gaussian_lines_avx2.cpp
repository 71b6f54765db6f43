// The Gaussian blur's AVX2 versions (see gaussian_lines.h): the lane convolution, the same body with
// eight lanes to a register and no fused multiply-add, so every sum equals the baseline's; and the
// 8-bit RGB pixels taken apart and put back eight at a time, with the baseline's exact conversions.
#include "effects/blur/gaussian_lines.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

// clang ignores the GCC pragmas: it takes the same switch as an attribute on every function below.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "effects/blur/gaussian_lanes.h"

void convolve_lanes_avx2(const float* source, int64_t stride, const float* k, int32_t taps, float* out,
                         int32_t lanes) {
  convolve_lanes_body<true>(source, stride, k, taps, out, lanes);
}

namespace {

// Within each half: bytes of four pixels regrouped channel by channel (and back: the same order
// undoes itself).
inline __m256i channel_order() {
  return _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6,
                          10, 14, 3, 7, 11, 15);
}

}  // namespace

int64_t load_rgb8_avx2(const uint8_t* pixels, int64_t count, float* const* planes, int64_t offset) {
  const __m256i order = channel_order(), halves = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256 full = _mm256_set1_ps(255.0f);
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i * 4));
    // Eight bytes of each channel in turn: red and green in the low half, blue and transparency above.
    const __m256i grouped = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, order), halves);
    const __m128i low = _mm256_castsi256_si128(grouped), high = _mm256_extracti128_si256(grouped, 1);
    _mm256_storeu_ps(planes[0] + offset + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(low)));
    _mm256_storeu_ps(planes[1] + offset + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(low, 8))));
    _mm256_storeu_ps(planes[2] + offset + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(high)));
    _mm256_storeu_ps(planes[3] + offset + i,
                     _mm256_sub_ps(full, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)))));
  }
  return i;
}

int64_t store_rgb8_avx2(float* const* sums, int64_t sum_offset, int64_t count, uint8_t* pixels) {
  const __m256i order = channel_order(), flip = _mm256_set1_epi32(255);
  const __m256 full = _mm256_set1_ps(255.0f);
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i r = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_loadu_ps(sums[0] + sum_offset + i), full));
    const __m256i g = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_loadu_ps(sums[1] + sum_offset + i), full));
    const __m256i b = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_loadu_ps(sums[2] + sum_offset + i), full));
    const __m256i t =
        _mm256_xor_si256(_mm256_cvtps_epi32(_mm256_min_ps(_mm256_loadu_ps(sums[3] + sum_offset + i), full)), flip);
    // Per half: the four pixels' red, green, blue and transparency bytes, then back into pixels.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r, g), _mm256_packs_epi32(b, t));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i * 4), _mm256_shuffle_epi8(bytes, order));
  }
  return i;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
