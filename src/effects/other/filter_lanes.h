// The kernel filters' two hot loops, as bodies compiled twice (filter_lanes.cpp for the x86-64
// baseline, filter_lanes_avx2.cpp for AVX2) and chosen by the kernel path in use
// (render/kernels/kernel_paths.h): one weighted tap added to a row of integer sums, and the sums
// divided (toward zero) and clamped to bytes. Integer sums and an exact division give the same
// bytes on every path.
#pragma once
#include <cstdint>

// The bodies are file-local (each file compiles its own copy for its instruction set) and
// vectorised whatever the file's own optimisation level.
#if defined(__clang__)
#define FILTER_LANES_BODY static inline
#else
#define FILTER_LANES_BODY static inline __attribute__((optimize("O3")))
#endif

// Weights of 1 and -1 (most of Sharpen's) add or subtract without a multiplication.
FILTER_LANES_BODY void filter_tap_body(int32_t* __restrict sums, const uint8_t* __restrict source, int64_t count,
                                       int32_t w) {
  if (w == 1)
    for (int64_t j = 0; j < count; ++j) sums[j] += int32_t(source[j]);
  else if (w == -1)
    for (int64_t j = 0; j < count; ++j) sums[j] -= int32_t(source[j]);
  else
    for (int64_t j = 0; j < count; ++j) sums[j] += w * int32_t(source[j]);
}

// Quotients of sums below 2^24 in magnitude lie at least 1/divisor from the next integer, far beyond
// the error of a double, so truncating the double quotient is the integer division.
FILTER_LANES_BODY void filter_divide_body(const int32_t* __restrict sums, int64_t count, int32_t divisor,
                               uint8_t* __restrict out) {
  const double d = divisor;
  for (int64_t j = 0; j < count; ++j) {
    const int32_t q = divisor == 1 ? sums[j] : int32_t(double(sums[j]) / d);
    // No library templates here: one compiled for AVX2 could stand in for everyone's copy.
    out[j] = uint8_t(q < 0 ? 0 : q > 255 ? 255 : q);
  }
}

// sums[j] += w x source[j] for j < count.
void filter_tap_row(int32_t* sums, const uint8_t* source, int64_t count, int32_t w);
// out[j] := clamp(sums[j] div divisor, 0, 255).
void filter_quotients(const int32_t* sums, int64_t count, int32_t divisor, uint8_t* out);
void filter_tap_row_avx2(int32_t* sums, const uint8_t* source, int64_t count, int32_t w);
void filter_quotients_avx2(const int32_t* sums, int64_t count, int32_t divisor, uint8_t* out);
