// Gaussian blur of the blur plug-in: a row pass from the layer into a work buffer of the host,
// a column pass over that buffer in strips of columns, and the copy back, so that the layer is
// touched only at the very end (a stop in either pass leaves it as it was). Rows and pieces of
// strips may be shared among several threads: each output value is computed alone, in the same
// order, from the same bytes, so the result does not depend on how many threads there are.

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <cstring>
#include <thread>

#include "effects/blur/blur_effects.h"
#include "effects/blur/gaussian_lines.h"
#include "image/memory/vbuffer.h"
#include "render/compositor/render_crew.h"

int32_t blur_thread_count = 0;

namespace {

// Columns blurred side by side in the column pass: one page column of the host's paged memory, so
// that every row of a strip is one piece of one page and few strips mean few calls into it.
int32_t strip_columns(int32_t bpp) { return sdk_page_width / bpp; }
constexpr int32_t max_helpers = 15;
// Column pieces each thread may take at least: a layer only a few strips wide is also cut across
// its rows, so that a thread that starts late or shares its processor does not hold the others up
// for a whole strip.
constexpr int32_t pieces_a_thread = 8;
// The rows around the cuts across the strips, kept by the row pass, take at most this many bytes;
// a wider layer has strips enough.
constexpr int64_t seam_bytes_most = int64_t{16} << 20;

struct tgaussjob {
  teffectrun* run;
  tgausslayout layout;
  const float* k;  // taps k[-u .. u]
  int32_t u;
  tvbufferhandle work;
  int64_t row_bytes;
  const tblurfinish* finish;  // what the third pass does with each blurred row; nil: no third pass
  // The column pass's pieces: strips of columns, each cut across into segments of rows. A segment
  // reads the u rows beyond each of its cuts as the row pass left them, from the seams the row pass
  // kept (seam k: rows cut_k - u .. cut_k + u - 1), since the segment beyond may have written them.
  int32_t strips = 1, segments = 1;
  uint8_t* seams = nullptr;  // segments - 1 seams of 2u rows of row_bytes each
  std::atomic<int32_t> next_row{0};
  std::atomic<int32_t> next_strip{0};
  std::atomic<int32_t> next_put{0};
  std::atomic<int32_t> claimed{0};  // rows and columns begun: the progress counter
  int32_t reported = 0;              // units reported so far (by the worker's own thread only)
  std::atomic<bool> stop{false};
};

// Progress for every unit begun (by any thread) up to upto that is not reported yet, in order, each
// followed by the cancel test. Only the worker's own thread reports, so a unit a helper began is
// reported at the worker's next unit or once the pass has ended.
bool report_up_to(tgaussjob& job, int32_t upto) {
  const teffectrun& run = *job.run;
  while (job.reported < upto && !job.stop)
    if (effect_step(run, job.reported++, run.width + run.height)) job.stop = true;
  return !job.stop;
}

// Progress before a unit (only the worker's own thread reports it), then the cancel test.
bool unit_begins(tgaussjob& job, bool reports, int32_t units) {
  const int32_t at = job.claimed.fetch_add(units);
  if (reports)
    report_up_to(job, at + units);
  else if (effect_cancelled(*job.run))
    job.stop = true;
  return !job.stop;
}

// Rows of one claim of the row pass and the last pass: one thread walks them one after another, so
// the pages they cross are pinned once for all of them (each pass holds its pages,
// vbuffer_hold_begin).
constexpr int32_t claim_rows = 16;

int32_t claim_count(int32_t height) { return (height + claim_rows - 1) / claim_rows; }

// The first row of the k-th claim of a pass: claims go line by line through the page rows (rows 0,
// 128, 256 ..., then 16, 144 ...), so that threads taking claims one after another work on rows of
// different pages of the host's paged memory rather than all on the same few.
int32_t claimed_first_row(int32_t k, int32_t height) {
  const int32_t lines = sdk_page_height / claim_rows, claims = claim_count(height);
  const int32_t full = claims / lines, rest = claims % lines;
  if (k < rest * (full + 1)) return (k % (full + 1) * lines + k / (full + 1)) * claim_rows;
  k -= rest * (full + 1);
  return (k % full * lines + rest + k / full) * claim_rows;
}

// Plane pointers into one block of floats: planes of the given length one after another.
void split_planes(float* block, int64_t length, int32_t count, float** planes) {
  for (int32_t c = 0; c < count; ++c) planes[c] = block + c * length;
}

// The first row of segment g (g = segments: the height).
int32_t gaussian_segment_first(const tgaussjob& job, int32_t g) {
  return int32_t(int64_t(job.run->height) * g / job.segments);
}

// Seam k's copy of row r (cut_k - u <= r < cut_k + u).
uint8_t* gaussian_seam_row(const tgaussjob& job, int32_t k, int32_t r) {
  const int32_t cut = gaussian_segment_first(job, k + 1);
  return job.seams + (int64_t(k) * 2 * job.u + (r - cut + job.u)) * job.row_bytes;
}

// Row r as the row pass wrote it, into every seam that holds it. Segments are taller than 2u rows,
// so at most one does.
void gaussian_keep_seam(const tgaussjob& job, int32_t r, const uint8_t* bytes) {
  for (int32_t k = 0; k + 1 < job.segments; ++k) {
    const int32_t cut = gaussian_segment_first(job, k + 1);
    if (r >= cut - job.u && r < cut + job.u) std::memcpy(gaussian_seam_row(job, k, r), bytes, size_t(job.row_bytes));
  }
}

void row_pass(tgaussjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const int32_t planes_n = job.layout.colours + 1, u = job.u, w = run.width;
  const int64_t padded = int64_t(w) + 2 * u;
  thostblock<uint8_t> row(run.api, job.row_bytes);
  thostblock<float> source(run.api, padded * planes_n), sums(run.api, int64_t(w) * planes_n);
  if (!row || !source || !sums) {
    job.stop = true;
    return;
  }
  float *in[5], *out[5];
  split_planes(source.get(), padded, planes_n, in);
  split_planes(sums.get(), w, planes_n, out);
  const tvbufferhold hold;
  for (;;) {
    const int32_t k = job.next_row.fetch_add(1);
    if (k >= claim_count(run.height)) return;
    const int32_t first = claimed_first_row(k, run.height), end = std::min(first + claim_rows, run.height);
    for (int32_t r = first; r < end; ++r) {
      if (!unit_begins(job, reports, 1)) return;
      run.api->layer_get_row(run.image, run.layer, run.x1, run.y1 + r, run.x2, row.get());
      load_planes(job.layout, row.get(), w, in, u);
      for (int32_t c = 0; c < planes_n; ++c) {
        std::fill(in[c], in[c] + u, in[c][u]);
        std::fill(in[c] + u + w, in[c] + padded, in[c][u + w - 1]);
        convolve_lanes(in[c], 1, job.k, 2 * u + 1, out[c], w);
      }
      store_sums(job.layout, out, 0, w, row.get());
      gaussian_keep_seam(job, r, row.get());
      if (!run.api->buffer_write(row.get(), job.row_bytes, job.work, r * job.row_bytes)) job.stop = true;
    }
  }
}

// Converts row y of columns c0 .. c0 + n - 1 of the work buffer into ring slot slot and its twin
// slot + slots, so that any 2u + 1 rows in order lie one after another from some slot on.
// Rows above segment g's first row or from its end row on come from the seams at its cuts.
bool load_ring_row(tgaussjob& job, float* const* in, int32_t y, int64_t at, int32_t n, int32_t slot,
                   int32_t slots, uint8_t* bytes, int32_t g) {
  const teffectrun& run = *job.run;
  const uint8_t* from = bytes;
  if (y < gaussian_segment_first(job, g))
    from = gaussian_seam_row(job, g - 1, y) + at;
  else if (y >= gaussian_segment_first(job, g + 1))
    from = gaussian_seam_row(job, g, y) + at;
  else if (!run.api->buffer_read(job.work, y * job.row_bytes + at, bytes, int64_t(n) * job.layout.bpp))
    return false;
  load_planes(job.layout, from, n, in, int64_t(slot) * n);
  for (int32_t c = 0; c <= job.layout.colours; ++c)
    std::memcpy(in[c] + int64_t(slot + slots) * n, in[c] + int64_t(slot) * n, n * sizeof(float));
  return true;
}

// Each piece (a strip of columns, a segment of its rows) goes down its rows once: the 2u + 1 rows an
// output row needs are held in a ring (every slot twice), so the planes stay in the processor's
// cache however tall the layer is. Row r of the piece is written back only after row r + u was
// read, and rows past the bottom repeat the last row, which is written last. Pieces are taken so
// that threads side by side work on different segments, so on rows of different pages.
void column_pass(tgaussjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const int32_t planes_n = job.layout.colours + 1, u = job.u, h = run.height, bpp = job.layout.bpp;
  const int32_t slots = 2 * u + 1;
  const bool spare = (job.layout.hdr ? 13 : job.layout.colours + 1) < bpp;
  const int32_t columns = strip_columns(bpp);
  const int64_t plane_length = int64_t(2) * slots * columns;
  thostblock<uint8_t> bytes(run.api, int64_t(columns) * bpp), result(run.api, int64_t(columns) * bpp);
  thostblock<float> source(run.api, plane_length * planes_n), sums(run.api, int64_t(columns) * planes_n);
  if (!bytes || !result || !source || !sums) {
    job.stop = true;
    return;
  }
  float *in[5], *out[5];
  split_planes(sums.get(), columns, planes_n, out);
  const tvbufferhold hold;
  for (;;) {
    const int32_t k = job.next_strip.fetch_add(1);
    if (k >= job.strips * job.segments) return;
    const int32_t s = k % job.strips, g = (k / job.strips + s) % job.segments;
    const int32_t c0 = s * columns, n = std::min(columns, run.width - c0);
    // A strip's columns count as progress, shared out among its segments.
    const int32_t share = int32_t(int64_t(n) * (g + 1) / job.segments - int64_t(n) * g / job.segments);
    if (!unit_begins(job, reports, share)) return;
    // Planes of n floats a row, so that a column's taps are n floats apart.
    split_planes(source.get(), int64_t(2) * slots * n, planes_n, in);
    const int64_t row_bytes = int64_t(n) * bpp, at = int64_t(c0) * bpp;
    const int32_t first = gaussian_segment_first(job, g), end = gaussian_segment_first(job, g + 1);
    // Padded row p (first .. end + 2u - 1) is layer row clamp(p - u, 0, h - 1), held in slot p mod slots.
    for (int32_t p = first; p < first + 2 * u; ++p)
      if (!load_ring_row(job, in, std::clamp(p - u, 0, h - 1), at, n, p % slots, slots, bytes.get(), g)) {
        job.stop = true;
        return;
      }
    for (int32_t r = first; r < end; ++r) {
      const int32_t p = r + 2 * u;
      if (!load_ring_row(job, in, std::min(p - u, h - 1), at, n, p % slots, slots, bytes.get(), g)) {
        job.stop = true;
        return;
      }
      const int64_t from = int64_t(r % slots) * n;
      for (int32_t c = 0; c < planes_n; ++c) convolve_lanes(in[c] + from, n, job.k, slots, out[c], n);
      // Bytes no channel covers keep the row's own.
      if (spare && !run.api->buffer_read(job.work, r * job.row_bytes + at, result.get(), row_bytes)) job.stop = true;
      store_sums(job.layout, out, 0, n, result.get());
      if (!run.api->buffer_write(result.get(), row_bytes, job.work, r * job.row_bytes + at)) job.stop = true;
    }
  }
}

// The blurred rows to the run's finishing procedure (into the layer), a row at a time, on any
// number of threads (the host's row calls may come from several). Not stopped by Esc: the layer is
// then already half written. Rows are claimed as the row pass claims them, so threads side by side
// work on different pages.
void gaussian_finish_pass(tgaussjob& job, bool) {
  if (job.stop) return;  // a pass before it stopped: the layer stays as it was
  const teffectrun& run = *job.run;
  thostblock<uint8_t> row(run.api, job.row_bytes), scratch(run.api, job.row_bytes);
  if (!row || !scratch) return;  // the rows are left to the other threads
  const tvbufferhold hold;
  for (;;) {
    const int32_t k = job.next_put.fetch_add(1);
    if (k >= claim_count(run.height)) return;
    const int32_t first = claimed_first_row(k, run.height), end = std::min(first + claim_rows, run.height);
    for (int32_t r = first; r < end; ++r) {
      run.api->buffer_read(job.work, int64_t(r) * job.row_bytes, row.get(), job.row_bytes);
      job.finish->row(run, job.finish->context, r, row.get(), scratch.get());
    }
  }
}

// The passes of one run in order; a pass begins on every thread once every thread has ended the
// one before (the column pass reads what all rows wrote, the rows go back once all are blurred).
struct tpasslist {
  void (*pass[3])(tgaussjob&, bool);
  int32_t count;
};

// Waits until value differs from seen: spinning a while first, since the threads of a pass mostly
// end within that and a thread woken from its sleep may wait long for a processor on a busy machine,
// holding up the whole next pass.
void gaussian_wait_change(const std::atomic<int32_t>& value, int32_t seen) {
  if (crew_spin_until([&] { return value.load() != seen; }, std::chrono::microseconds(200))) return;
  while (value.load() == seen) value.wait(seen);
}

// The end of a pass: the helpers arrive and wait; the worker's own thread waits for all of them,
// does what lies between the passes (reports their progress) and lets them go, so each thread
// wakes once between two passes.
struct tgaussiangate {
  int32_t helpers = 0;
  std::atomic<int32_t> arrived{0};
  std::atomic<int32_t> generation{0};
  void helper_waits() {
    const int32_t mine = generation.load();
    arrived.fetch_add(1);
    arrived.notify_one();
    gaussian_wait_change(generation, mine);
  }
  template <class F>
  void worker_waits(F between) {
    for (int32_t seen = arrived.load(); seen < helpers; seen = arrived.load()) gaussian_wait_change(arrived, seen);
    arrived.store(0);
    between();
    generation.fetch_add(1);
    generation.notify_all();
  }
};

// Strips and segments of the column pass for the run's threads, and the memory of its seams; false
// (the run stopped) without that memory.
bool gaussian_cut_strips(tgaussjob& job, int32_t threads) {
  const int32_t columns = strip_columns(job.layout.bpp);
  job.strips = (job.run->width + columns - 1) / columns;
  int32_t segments = 1;
  if (threads > 1 && job.strips < pieces_a_thread * threads) {
    // Segments taller than 8u rows, so that filling their rings reads at most a quarter more.
    segments = (pieces_a_thread * threads + job.strips - 1) / job.strips;
    segments = std::min(segments, job.run->height / std::max(8 * job.u, 32));
    const int64_t seam = 2 * int64_t(job.u) * job.row_bytes;
    segments = int32_t(std::min<int64_t>(segments, seam_bytes_most / std::max<int64_t>(seam, 1) + 1));
  }
  job.segments = std::max(1, segments);
  if (job.segments == 1) return true;
  job.seams = static_cast<uint8_t*>(sdk_alloc(job.run->api, int64_t(job.segments - 1) * 2 * job.u * job.row_bytes));
  if (!job.seams) job.stop = true;
  return job.seams != nullptr;
}

// The passes on the calling thread and on the helpers, members of the program's crew held for the
// whole run rather than once a pass; returns once all ended. The calling thread reports the
// progress of units the helpers began after each pass.
void run_passes(tgaussjob& job, const tpasslist& passes, int32_t helpers) {
  const tcrewhold crew(helpers);
  tgaussiangate gate;
  gate.helpers = crew.members;
  if (!gaussian_cut_strips(job, crew.members + 1)) return;
  crew_run(crew, [&](int32_t k) {
    for (int32_t i = 0; i < passes.count; ++i) {
      passes.pass[i](job, k == 0);
      // Once the pass ended on every thread, its progress is reported: a stop there is seen by the
      // next pass.
      if (k == 0)
        gate.worker_waits([&] { report_up_to(job, job.claimed); });
      else
        gate.helper_waits();
    }
  });
}

// Helpers for a run: no more threads than the rows, the most any pass shares out.
int32_t helper_count(int32_t units) {
  int32_t threads = blur_thread_count > 0 ? blur_thread_count : int32_t(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, max_helpers + 1);
  return std::max(0, std::min(threads, units) - 1);
}

// The blur of the run into work, then each row to finish unless the run stopped. One crew of
// threads serves every pass.
bool blur_into(teffectrun& run, int32_t radius, tvbufferhandle work, const tblurfinish* finish) {
  tgausslayout layout;
  if (!gauss_layout_of(*run.record, layout) || layout.bpp != run.bpp || !work) return false;
  thostblock<float> kernel(run.api, blur_kernel_taps);
  if (!kernel) return false;
  const int32_t u = build_blur_kernel(radius, kernel.get());
  tgaussjob job;
  job.run = &run;
  job.layout = layout;
  job.k = kernel.get() + blur_kernel_centre - u;
  job.u = u;
  job.row_bytes = int64_t(run.width) * run.bpp;
  job.work = work;
  job.finish = finish;
  tpasslist passes{{row_pass, column_pass, gaussian_finish_pass}, finish ? 3 : 2};
  run_passes(job, passes, helper_count(run.height));
  sdk_free(run.api, job.seams);
  return !job.stop;
}

// A blurred row straight into the layer.
void gaussian_put_back_row(const teffectrun& run, const void*, int32_t r, uint8_t* blurred, uint8_t*) {
  run.api->layer_put_row(run.image, run.layer, run.x1, run.y1 + r, run.x2, blurred);
}

void gaussian_rows(teffectrun& run) {
  const int32_t radius = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 40), 1, 500));
  const int64_t row_bytes = int64_t(run.width) * run.bpp;
  thostbuffer work(run.api, row_bytes * run.height, static_cast<int32_t>(row_bytes));
  const tblurfinish put_back{gaussian_put_back_row, nullptr};
  if (work) blur_into(run, radius, work.handle(), &put_back);
}

}  // namespace

bool gaussian_blur_into(teffectrun& run, int32_t radius, tvbufferhandle work, const tblurfinish& finish) {
  return blur_into(run, radius, work, &finish);
}

void worker_gaussian_blur(intptr_t n) { blur_worker<gaussian_rows>(n); }
