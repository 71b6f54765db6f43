// The AVX2 column of the row table: the vector rows on 256-bit registers, used only where the
// processor has AVX2 (kernel_paths.cpp asks it). The instruction set is switched on here alone, after
// every header whose code other files share has been read, so nothing outside this file's own
// rows is ever compiled for AVX2: the row templates are included after the switch and have
// internal linkage. No fused multiply-add is switched on.
#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>

#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "render/kernels/blend_frame.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/kernel_paths.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "render/kernels/simd_sse2.h"
#include "render/kernels/simd_avx2.h"
#include "render/kernels/kernel_column.h"

// Constant, so that the choice made before main never meets an unset column.
constinit const tkernelrows avx2_kernel_rows = vector_column<tavx2>();

#pragma GCC pop_options
