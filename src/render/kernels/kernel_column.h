// The column of the row table that a vector vocabulary V (simd_sse2.h, simd_avx2.h) gives: the same
// rows for every instruction set, each file compiling its own copies.
//
// Include only from an instruction-set file, after everything else (see compose_simd.h).
#pragma once
#include "render/kernels/blend_hdr_simd.h"
#include "render/kernels/blend_simd.h"
#include "render/kernels/compose_simd.h"
#include "render/kernels/display16_simd.h"
#include "render/kernels/display_simd.h"
#include "render/kernels/kernel_paths.h"

namespace {

template <class V>
constexpr tkernelrows vector_column() {
  return {
      .compose_rgb8 = compose_vector_row<V, false, 4>,
      .compose_lab8 = compose_vector_row<V, true, 4>,
      .compose_rgb16 = compose_vector_row<V, false, 8>,
      .compose_lab16 = compose_vector_row<V, true, 8>,
      .compose_hdr = compose_vector_row<V, false, 16>,
      .blend_rgb8 = blend_rgb8_vector_table<V>(),
      .blend_hdr = blend_hdr_vector_table<V>(),
      .display_hdr = hdr_display<V>,
      .display_rgb16 = rgb16_display,
      .display_rgb16_opaque = rgb16_opaque_display,
      .display_fast = fast_display<V>,
      .count_hdr = hdr_counts<V>,
  };
}

}  // namespace
