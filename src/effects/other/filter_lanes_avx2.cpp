// The kernel filters' hot loops compiled for AVX2 (see filter_lanes.h): the same bodies, eight sums
// to a register.
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "effects/other/filter_lanes.h"

void filter_tap_row_avx2(int32_t* sums, const uint8_t* source, int64_t count, int32_t w) {
  filter_tap_body(sums, source, count, w);
}

void filter_quotients_avx2(const int32_t* sums, int64_t count, int32_t divisor, uint8_t* out) {
  filter_divide_body(sums, count, divisor, out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
