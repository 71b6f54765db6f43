// The 16-bit RGB and Lab compose rows on 512-bit registers.
//
// Include only from kernels_avx512.cpp, after its instruction-set switch: all of it has internal
// linkage and takes that file's instruction set.
#pragma once
#include <immintrin.h>

#include "render/kernels/kernel_paths.h"

namespace {

// The column's 16-bit entries (none yet: the AVX2 rows serve).
constexpr void add_compose16_avx512(tkernelrows&) {}

}  // namespace
