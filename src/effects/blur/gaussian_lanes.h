// The body of the lane convolution, compiled once for the x86-64 baseline (gaussian_lines.cpp) and
// once for AVX2 (gaussian_lines_avx2.cpp, under its own target pragma). Internal to those two files.
#pragma once
#include <cstdint>
#include <cstring>

typedef float v8f __attribute__((vector_size(32)));

// Unaligned loads and stores of eight floats, by reference so that no vector crosses a call.
static inline void load8(v8f& v, const float* p) { std::memcpy(&v, p, sizeof v); }
static inline void store8(float* p, const v8f& v) { std::memcpy(p, &v, sizeof v); }

// Eight vectors of eight lanes at a time where the registers hold them (wide: AVX2's sixteen of
// eight lanes; enough sums in flight that the adds' latency does not hold the taps back), then four,
// then one, then lane by lane; every lane adds its taps in order from 0.0, so the ways give the
// same sums.
template <bool wide>
static inline void convolve_lanes_body(const float* source, int64_t stride, const float* k, int32_t taps,
                                       float* out, int32_t lanes) {
  int32_t l = 0;
  for (; wide && l + 64 <= lanes; l += 64) {
    v8f a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) {
      const v8f w = {k[t], k[t], k[t], k[t], k[t], k[t], k[t], k[t]};
      v8f s0, s1, s2, s3, s4, s5, s6, s7;
      load8(s0, p);
      load8(s1, p + 8);
      load8(s2, p + 16);
      load8(s3, p + 24);
      load8(s4, p + 32);
      load8(s5, p + 40);
      load8(s6, p + 48);
      load8(s7, p + 56);
      a0 += w * s0;
      a1 += w * s1;
      a2 += w * s2;
      a3 += w * s3;
      a4 += w * s4;
      a5 += w * s5;
      a6 += w * s6;
      a7 += w * s7;
    }
    store8(out + l, a0);
    store8(out + l + 8, a1);
    store8(out + l + 16, a2);
    store8(out + l + 24, a3);
    store8(out + l + 32, a4);
    store8(out + l + 40, a5);
    store8(out + l + 48, a6);
    store8(out + l + 56, a7);
  }
  for (; l + 32 <= lanes; l += 32) {
    v8f a0 = {}, a1 = {}, a2 = {}, a3 = {};
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) {
      const v8f w = {k[t], k[t], k[t], k[t], k[t], k[t], k[t], k[t]};
      v8f s0, s1, s2, s3;
      load8(s0, p);
      load8(s1, p + 8);
      load8(s2, p + 16);
      load8(s3, p + 24);
      a0 += w * s0;
      a1 += w * s1;
      a2 += w * s2;
      a3 += w * s3;
    }
    store8(out + l, a0);
    store8(out + l + 8, a1);
    store8(out + l + 16, a2);
    store8(out + l + 24, a3);
  }
  for (; l + 8 <= lanes; l += 8) {
    v8f a0 = {};
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) {
      const v8f w = {k[t], k[t], k[t], k[t], k[t], k[t], k[t], k[t]};
      v8f s0;
      load8(s0, p);
      a0 += w * s0;
    }
    store8(out + l, a0);
  }
  for (; l < lanes; ++l) {
    float sum = 0.0f;
    const float* p = source + l;
    for (int32_t t = 0; t < taps; ++t, p += stride) sum += k[t] * *p;
    out[l] = sum;
  }
}
