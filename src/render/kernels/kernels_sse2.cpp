// The SSE2 column of the row table: the vector rows on 128-bit registers. SSE2 belongs to x86-64
// itself, so this file is built with the project's own flags.
#include "render/kernels/kernel_paths.h"
#include "render/kernels/simd_sse2.h"
#include "render/kernels/kernel_column.h"

// Constant, so that the choice made before main never meets an unset column.
constinit const tkernelrows sse2_kernel_rows = vector_column<tsse2>();
