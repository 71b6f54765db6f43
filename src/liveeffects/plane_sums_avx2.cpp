// The plane blur's exact sums on eight lanes of AVX2 (see plane_sums.h); the instruction set is
// switched on only here, after the shared headers.
#include "os/intrinsics.h"

#include <cstdint>
#include <cstring>

#include "liveeffects/plane_sums.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

constexpr int32_t plane_lanes = 8;
typedef float pvf __attribute__((vector_size(32)));
typedef int32_t pvi __attribute__((vector_size(32)));
typedef uint8_t pvb __attribute__((vector_size(8)));
inline pvi plane_round(pvf v) { return pvi(_mm256_cvtps_epi32(__m256(v))); }
inline pvf plane_load_bytes(const uint8_t* p) {
  return pvf(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))));
}

#include "liveeffects/plane_sums_body.h"

}  // namespace

void plane_sums_avx2(const uint8_t* const* sources, int32_t taps, const float* weights, const int32_t* table,
                     const uint8_t* keep, const uint8_t* centre, int32_t count, uint8_t* out) {
  plane_sums_body(sources, taps, weights, table, keep, centre, count, out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
