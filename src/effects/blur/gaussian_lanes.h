// The body of the lane convolution, compiled once for the x86-64 baseline (gaussian_lines.cpp) and
// once for AVX2 (gaussian_lines_avx2.cpp, under its own target pragma). Internal to those two files.
#pragma once
#include <cstdint>
#include <cstring>

typedef float v8f __attribute__((vector_size(32)));

// Unaligned loads and stores of eight floats, by reference so that no vector crosses a call.
static inline void load8(v8f& v, const float* p) { std::memcpy(&v, p, sizeof v); }
static inline void store8(float* p, const v8f& v) { std::memcpy(p, &v, sizeof v); }

// Lanes l .. l + 8 x vectors - 1, every lane adding its taps in order from 0.0; the sums stay in
// registers (the loops over the vectors are unrolled whole).
template <int32_t vectors>
static inline void convolve_block(const float* source, int64_t stride, const float* k, int32_t taps, float* out) {
  v8f a[vectors] = {};
  const float* p = source;
  for (int32_t t = 0; t < taps; ++t, p += stride) {
    const v8f w = {k[t], k[t], k[t], k[t], k[t], k[t], k[t], k[t]};
#pragma GCC unroll 8
    for (int32_t i = 0; i < vectors; ++i) {
      v8f s;
      load8(s, p + 8 * i);
      a[i] += w * s;
    }
  }
#pragma GCC unroll 8
  for (int32_t i = 0; i < vectors; ++i) store8(out + 8 * i, a[i]);
}

// Eight vectors of eight lanes at a time where the registers hold them (wide: AVX2's sixteen of
// eight lanes; enough sums in flight that the adds' latency does not hold the taps back), then four,
// then one, then lane by lane; every lane adds its taps in order from 0.0, so the ways give the
// same sums.
template <bool wide>
static inline void convolve_lanes_body(const float* source, int64_t stride, const float* k, int32_t taps,
                                       float* out, int32_t lanes) {
  int32_t l = 0;
  for (; wide && l + 64 <= lanes; l += 64) convolve_block<8>(source + l, stride, k, taps, out + l);
  for (; l + 32 <= lanes; l += 32) convolve_block<4>(source + l, stride, k, taps, out + l);
  for (; l + 8 <= lanes; l += 8) convolve_block<1>(source + l, stride, k, taps, out + l);
  for (; l < lanes; ++l) {
    float sum = 0.0f;
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) sum += k[t] * *p;
    out[l] = sum;
  }
}
