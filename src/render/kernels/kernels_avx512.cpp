// The AVX-512 column of the row table (F, BW, DQ and VL): the 16-bit and HDR rows on 512-bit
// registers, used only where the processor has all four (kernel_paths.cpp asks it); every other
// row falls back to the AVX2 column. As in kernels_avx2.cpp, the instruction set is switched on here
// alone, after every header whose code other files share has been read, and the rows included after
// the switch have internal linkage. The fused multiply-adds that come with AVX-512F serve only the
// sums written out as such (the HDR weighted rule's quick sum, the HDR tone map's estimate);
// contraction stays off, so no other operation is fused.
#include "os/intrinsics.h"

#include <cstdint>

#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "render/kernels/blend_frame.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/kernel_paths.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512dq,avx512vl")
#endif

#include "render/kernels/compose16_avx512.h"
#include "render/kernels/compose_hdr_avx512.h"
#include "render/kernels/display16_avx512.h"
#include "render/kernels/display_hdr_avx512.h"

namespace {

constexpr tkernelrows avx512_column() {
  tkernelrows rows{};
  add_compose16_avx512(rows);
  add_hdr_avx512(rows);
  add_hdr_display_avx512(rows);
  rows.display_rgb16_opaque = rgb16_opaque_display_avx512;
  return rows;
}

}  // namespace

// Constant, so that the choice made before main never meets an unset column.
constinit const tkernelrows avx512_kernel_rows = avx512_column();

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
