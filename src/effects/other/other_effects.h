// The other plug-in's twelve workers and the kernels of its filters, as tables.
#pragma once
#include <cstdint>

#include "effects/frame/effect_run.h"
#include "effects/other/other_plugin.h"

void worker_add_noise(intptr_t n);
void worker_custom_filter_3x3(intptr_t n);
void worker_custom_filter_5x5(intptr_t n);
void worker_diffusion(intptr_t n);
void worker_remove_noise(intptr_t n);
void worker_soften(intptr_t n);
void worker_sharpen(intptr_t n);
void worker_enhance_edges(intptr_t n);
void worker_edge_strokes(intptr_t n);
void worker_detect_edges(intptr_t n);
void worker_trace_contours(intptr_t n);
void worker_unsharp_mask(intptr_t n);

// How a filter's four sums become the output pixel.
enum : int32_t {
  filter_divide = 0,  // each sum div the divisor (toward zero), clamped to 0..255
  filter_trace = 1,   // white laid over the unfiltered pixel, the more opaque the larger the sums
};

// A square kernel of integer weights, row by row from the top, each row from the left.
struct tfilterkernel {
  int32_t size;  // 3 or 5
  int32_t divisor;
  int32_t output;
  int32_t weights[25];
};

// Low, medium and high.
extern const tfilterkernel soften_kernels[3];
extern const tfilterkernel sharpen_kernels[3];
extern const tfilterkernel enhance_edges_kernel, edge_strokes_kernel, detect_edges_kernel, trace_contours_kernel;

// Runs the kernel over the rectangle of the run: a snapshot of the rectangle is read with the
// neighbours clamped to the rectangle, rows are shared among threads (effect_thread_count).
void run_kernel_filter(const teffectrun& run, const tfilterkernel& kernel);

// The other plug-in's worker frame: the body runs on the record of slot n, then the done flag.
template <void (*body)(teffectrun&)>
void other_worker(intptr_t n) {
  teffectrun run;
  if (effect_begin(other_frame, static_cast<int32_t>(n), run)) body(run);
  frame_done(other_frame, static_cast<int32_t>(n));
}
