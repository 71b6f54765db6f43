// The HDR compose and blend rows on 512-bit registers.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include "render/kernels/kernel_paths.h"

namespace {

// The column's HDR entries (none yet: the AVX2 rows serve).
constexpr void add_hdr_avx512(tkernelrows&) {}

}  // namespace
