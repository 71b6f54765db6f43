// The AVX2 column of the row table: the vector rows on 256-bit registers, used only where the
// processor has AVX2 and FMA (kernel_paths.cpp asks it; every processor with AVX2 we know of has
// both). The instruction set is switched on here alone, after every header whose code other files
// share has been read, so nothing outside this file's own rows is ever compiled for it: the row
// templates are included after the switch and have internal linkage. FMA serves the fused sums that
// are written out (the HDR weighted rule's quick sum, compose_weighted.h, and the HDR tone map's
// estimate, display_hdr_avx2.h); contraction stays off (-ffp-contract=off), so no other operation is
// fused.
#include "os/intrinsics.h"

#include <cstdint>

#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "render/kernels/blend_frame.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/kernel_paths.h"

// clang ignores the GCC pragmas: it takes the same switch as an attribute on every function below.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "render/kernels/simd_sse2.h"
#include "render/kernels/simd_avx2.h"
#include "render/kernels/kernel_column.h"
#include "render/kernels/display16_avx2.h"
#include "render/kernels/display_hdr_avx2.h"

namespace {

// The shared column, with the rows written for these registers alone.
constexpr tkernelrows avx2_column() {
  tkernelrows rows = vector_column<tavx2>();
  rows.display_hdr = hdr8_display;
  rows.display_rgb16 = rgb16_display_avx2;
  rows.display_rgb16_opaque = rgb16_opaque_display_avx2;
  return rows;
}

}  // namespace

// Constant, so that the choice made before main never meets an unset column.
constinit const tkernelrows avx2_kernel_rows = avx2_column();

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
