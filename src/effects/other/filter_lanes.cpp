// The kernel filters' hot loops on the x86-64 baseline, vectorised by the compiler, and the choice
// of the AVX2 versions where the kernel path allows (see filter_lanes.h).
#include "effects/other/filter_lanes.h"

#include "render/kernels/kernel_paths.h"

void filter_tap_row(int32_t* sums, const uint8_t* source, int64_t count, int32_t w) {
  if (kernel_path() >= kernel_path_avx2)
    filter_tap_row_avx2(sums, source, count, w);
  else
    filter_tap_body(sums, source, count, w);
}

void filter_quotients(const int32_t* sums, int64_t count, int32_t divisor, uint8_t* out) {
  if (kernel_path() >= kernel_path_avx2)
    filter_quotients_avx2(sums, count, divisor, out);
  else
    filter_divide_body(sums, count, divisor, out);
}
