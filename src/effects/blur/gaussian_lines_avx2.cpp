// The lane convolution for processors with AVX2 (see gaussian_lines.h): the same body, eight lanes
// to a register; no fused multiply-add, so every sum equals the baseline's.
#include "effects/blur/gaussian_lines.h"

#include <cstdint>
#include <cstring>

#pragma GCC target("avx2")
#include "effects/blur/gaussian_lanes.h"

void convolve_lanes_avx2(const float* source, int64_t stride, const float* k, int32_t taps, float* out,
                         int32_t lanes) {
  convolve_lanes_body<true>(source, stride, k, taps, out, lanes);
}
