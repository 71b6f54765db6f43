// The plane blur's exact sums on the x86-64 baseline (four lanes of SSE2), and the choice of the
// version by the kernel path in use (see plane_sums.h).
#include "liveeffects/plane_sums.h"

#include "os/intrinsics.h"

#include <cstdint>
#include <cstring>

#include "render/kernels/kernel_paths.h"

namespace {

constexpr int32_t plane_lanes = 4;
typedef float pvf __attribute__((vector_size(16)));
typedef int32_t pvi __attribute__((vector_size(16)));
typedef uint8_t pvb __attribute__((vector_size(4)));
inline pvi plane_round(pvf v) { return pvi(_mm_cvtps_epi32(__m128(v))); }
inline pvf plane_load_bytes(const uint8_t* p) {
  int32_t word;
  std::memcpy(&word, p, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
  return pvf(_mm_cvtepi32_ps(wide));
}

#include "liveeffects/plane_sums_body.h"

}  // namespace

void plane_sums_baseline(const uint8_t* const* sources, int32_t taps, const float* weights, const int32_t* table,
                         const uint8_t* keep, const uint8_t* centre, int32_t count, uint8_t* out) {
  plane_sums_body(sources, taps, weights, table, keep, centre, count, out);
}

tplanesums plane_sums_row() {
  const int32_t path = kernel_path();
  if (path >= kernel_path_avx512) return plane_sums_avx512;
  if (path >= kernel_path_avx2) return plane_sums_avx2;
  return plane_sums_baseline;
}
