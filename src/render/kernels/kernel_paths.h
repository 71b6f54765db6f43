// The instruction-set paths of the hot rows: one table with a column per path (plain C++, SSE2, the
// x86-64 baseline, AVX2 (with FMA) and AVX-512 where the processor has them) and a row per kernel. The rows in use are
// taken from the best path the processor runs, each row falling back to the path below where a path
// has no version of it, down to the plain rows, which are the reference every other path equals byte
// for byte. Tests and benchmarks force a path to compare them.
#pragma once
#include <cstdint>

#include "render/kernels/blend_frame.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/display_rows.h"

enum : int32_t {
  kernel_path_scalar = 0,
  kernel_path_sse2 = 1,
  kernel_path_avx2 = 2,
  kernel_path_avx512 = 3,  // AVX-512 F, BW, DQ and VL
  kernel_path_count = 4,
};

// The rows that have versions per path. A null entry: this path has none (the path below serves).
struct tkernelrows {
  tcomposecore compose_rgb8;
  tcomposecore compose_lab8;
  tcomposecore compose_rgb16;
  tcomposecore compose_lab16;
  tcomposecore compose_hdr;
  tblendtable blend_rgb8;
  tblendtable blend_hdr;
  tdisplayconvert display_hdr;
  tdisplayconvert display_rgb16;
  topaquedisplay display_rgb16_opaque;
  tfastdisplayrow display_fast;
  thdrcounter count_hdr;
};

// The paths' own columns (null entries where a path has no version).
extern const tkernelrows sse2_kernel_rows;
extern const tkernelrows avx2_kernel_rows;
extern const tkernelrows avx512_kernel_rows;
// The plain column: every entry set.
const tkernelrows& scalar_kernel_rows();

// "scalar", "sse2", "avx2" or "avx512": the name of a path in test and benchmark names.
const char* kernel_path_name(int32_t path);

// The best path this processor runs (cpuid).
int32_t best_kernel_path();
// The path in use.
int32_t kernel_path();
// Makes the rows of path (held to what the processor runs) the rows in use; returns the path taken.
int32_t select_kernel_path(int32_t path);
// The rows in use; the best path's until a path is selected.
const tkernelrows& kernel_rows();
