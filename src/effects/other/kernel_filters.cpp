// The other plug-in's kernel filters: the 3 x 3 and 5 x 5 custom filters, Soften, Sharpen, Enhance
// edges, Edge strokes, Detect edges and Trace contours. Each reads its rows as they were before any
// row was written (band_halo.h), so every output pixel reads unfiltered neighbours; the
// neighbours are clamped to the rectangle (not read from the layer around it) and the kernel is a
// correlation: weight (dy, dx) weighs the pixel dx columns right and dy rows below. The sums are
// exact integers, so the order in which the taps are added does not matter, and rows may go to
// several threads.
#include <algorithm>

#include "effects/frame/band_halo.h"
#include "effects/frame/effect_bands.h"
#include "effects/frame/effect_options.h"
#include "effects/other/filter_lanes.h"
#include "effects/other/other_effects.h"

namespace {

struct tfilterjob {
  const teffectrun* run;
  const tfilterkernel* kernel;
  const tbandhalo* halo;
  int64_t row_bytes;
  int32_t taps;  // the non-zero weights
  int32_t tap_dy[25], tap_dx[25], tap_w[25];
};

// The sums of one output row: rows[dy + r] is the snapshot row the kernel row dy reads.
void filter_sums(const tfilterjob& f, const uint8_t* const* rows, int32_t width, int32_t* sums) {
  const int32_t r = f.kernel->size / 2;
  std::fill(sums, sums + int64_t(width) * 4, 0);
  // Columns lo .. hi - 1 have every neighbour inside the row; the others are clamped.
  const int32_t lo = std::min(r, width), hi = std::max(lo, width - r);
  for (int32_t t = 0; t < f.taps; ++t) {
    const uint8_t* s = rows[f.tap_dy[t] + r];
    const int32_t w = f.tap_w[t], dx = f.tap_dx[t];
    if (hi > lo) filter_tap_row(sums + int64_t(lo) * 4, s + int64_t(lo + dx) * 4, int64_t(hi - lo) * 4, w);
    auto clamped = [&](int32_t i) {
      const uint8_t* p = s + int64_t(std::clamp(i + dx, 0, width - 1)) * 4;
      for (int32_t c = 0; c < 4; ++c) sums[int64_t(i) * 4 + c] += w * p[c];
    };
    for (int32_t i = 0; i < lo; ++i) clamped(i);
    for (int32_t i = hi; i < width; ++i) clamped(i);
  }
}

// White laid over the unfiltered pixels in out, the more opaque the larger the colour sums.
void filter_trace_row(const teffectrun& run, const int32_t* sums, int32_t width, uint8_t* out) {
  for (int32_t i = 0; i < width; ++i) {
    const int32_t* s = sums + int64_t(i) * 4;
    uint8_t* p = out + int64_t(i) * 4;
    const int32_t v = 255 - (std::clamp(s[0], 0, 255) + std::clamp(s[1], 0, 255) + std::clamp(s[2], 0, 255)) / 4;
    int32_t r, g, b, t;
    run.api->composite_pixel(p[0], p[1], p[2], p[3], 255, 255, 255, v, &r, &g, &b, &t);
    p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(t);
  }
}

void filter_band(tbandjob& job, bool reports) {
  const tfilterjob& f = *static_cast<const tfilterjob*>(job.context);
  const teffectrun& run = *f.run;
  const int32_t r = f.kernel->size / 2, w = run.width, h = run.height;
  thalorows rows(*f.halo);
  thostblock<int32_t> sums(run.api, int64_t(w) * 4);
  thostblock<uint8_t> out(run.api, f.row_bytes);
  if (!band_ready(job, rows.ready() && sums && out)) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const int32_t y = cursor.row;
    // The ring holds as many rows as the kernel has, so no row fetched here is replaced by the next.
    const uint8_t* source[5];
    for (int32_t dy = -r; dy <= r; ++dy) source[dy + r] = rows.row(std::clamp(y + dy, 0, h - 1), y);
    filter_sums(f, source, w, sums.get());
    if (f.kernel->output == filter_trace) {
      std::copy_n(source[r], f.row_bytes, out.get());
      filter_trace_row(run, sums.get(), w, out.get());
    } else {
      filter_quotients(sums.get(), int64_t(w) * 4, f.kernel->divisor, out.get());
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, run.y1 + y, run.x2, out.get());
  }
}

}  // namespace

void run_kernel_filter(const teffectrun& run, const tfilterkernel& kernel) {
  if (!effect_is_rgb8(run)) return;
  if (kernel.output == filter_trace && !run.api->composite_pixel) return;
  tfilterjob f{};
  f.run = &run;
  f.kernel = &kernel;
  f.row_bytes = int64_t(run.width) * run.bpp;
  const int32_t r = kernel.size / 2;
  for (int32_t i = 0; i < kernel.size * kernel.size; ++i)
    if (kernel.weights[i] != 0) {
      f.tap_dy[f.taps] = i / kernel.size - r;
      f.tap_dx[f.taps] = i % kernel.size - r;
      f.tap_w[f.taps] = kernel.weights[i];
      ++f.taps;
    }
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.progress_total = run.height - 1;
  job.context = &f;
  tbandhalo halo(run, run.x1, run.x2, r, job);
  if (!halo.take(job)) return;
  f.halo = &halo;
  run_bands(job, filter_band, true);
}

namespace {

// The custom filter's kernel from its options: the matrix's first values (each cell's weight, held
// to the cell's range) and the divider (below 1 counts as 1).
tfilterkernel custom_kernel(const tpluginapi* api, int32_t size) {
  tfilterkernel k{};
  k.size = size;
  k.output = filter_divide;
  for (int32_t i = 0; i < size * size; ++i)
    k.weights[i] = int32_t(std::clamp<intptr_t>(option_value(api, 0, i * 3, i == size * size / 2 ? 1 : 0), -256, 255));
  const intptr_t divider = option_value(api, 1, 0, 1);
  k.divisor = divider < 1 ? 1 : int32_t(std::min<intptr_t>(divider, 255));
  return k;
}

void custom_3x3_rows(teffectrun& run) { run_kernel_filter(run, custom_kernel(run.api, 3)); }
void custom_5x5_rows(teffectrun& run) { run_kernel_filter(run, custom_kernel(run.api, 5)); }

int32_t kernel_strength(const teffectrun& run) {
  return int32_t(std::clamp<intptr_t>(radio_choice(run.api, 0, 1), 1, 3));
}
void soften_rows(teffectrun& run) { run_kernel_filter(run, soften_kernels[kernel_strength(run) - 1]); }
void sharpen_rows(teffectrun& run) { run_kernel_filter(run, sharpen_kernels[kernel_strength(run) - 1]); }
void enhance_rows(teffectrun& run) { run_kernel_filter(run, enhance_edges_kernel); }
void strokes_rows(teffectrun& run) { run_kernel_filter(run, edge_strokes_kernel); }
void detect_rows(teffectrun& run) { run_kernel_filter(run, detect_edges_kernel); }
void trace_rows(teffectrun& run) { run_kernel_filter(run, trace_contours_kernel); }

}  // namespace

void worker_custom_filter_3x3(intptr_t n) { other_worker<custom_3x3_rows>(n); }
void worker_custom_filter_5x5(intptr_t n) { other_worker<custom_5x5_rows>(n); }
void worker_soften(intptr_t n) { other_worker<soften_rows>(n); }
void worker_sharpen(intptr_t n) { other_worker<sharpen_rows>(n); }
void worker_enhance_edges(intptr_t n) { other_worker<enhance_rows>(n); }
void worker_edge_strokes(intptr_t n) { other_worker<strokes_rows>(n); }
void worker_detect_edges(intptr_t n) { other_worker<detect_rows>(n); }
void worker_trace_contours(intptr_t n) { other_worker<trace_rows>(n); }
