// The HDR histogram on 512-bit registers: sixteen pixels a step, counted in batches
// (hdr_count_batches.h).
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include <cstdint>

#include "render/kernels/compose_hdr_avx512.h"
#include "render/kernels/hdr_count_batches.h"
#include "render/kernels/kernel_paths.h"

namespace {

// The bytes of sixteen pixels, red, green, blue and a spare byte each, in the lanes' order of
// pixels (hdr512_load); the order does not matter to a count.
inline void hdr512_count_bytes(const uint8_t* p, uint8_t* out) {
  __m512 v[4];
  hdr512_load(p, v);
  const __m512 scale = _mm512_set1_ps(255.0f), zero = _mm512_setzero_ps();
  // NaN times 255 is NaN, which the maximum turns into its second operand, 0.
  const auto byte = [&](__m512 c) { return _mm512_cvtps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(c, scale), zero), scale)); };
  const __m512i bytes = _mm512_or_si512(_mm512_or_si512(byte(v[0]), _mm512_slli_epi32(byte(v[1]), 8)), _mm512_slli_epi32(byte(v[2]), 16));
  _mm512_store_si512(out, bytes);
}

void hdr512_counts(const uint8_t* s, int32_t n, int32_t* counts) {
  hdr_counts_in_batches<16>(s, n, counts, hdr512_count_bytes);
}

constexpr void add_hdr_display_avx512(tkernelrows& rows) { rows.count_hdr = hdr512_counts; }

}  // namespace
