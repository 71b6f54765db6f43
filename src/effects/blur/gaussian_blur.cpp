// Gaussian blur of the blur plug-in: a row pass from the layer into a work buffer of the host,
// a column pass over that buffer in strips of columns, and the copy back, so that the layer is
// touched only at the very end (a stop in either pass leaves it as it was). Rows and strips may be
// shared among several threads: each output value is computed alone, in the same order, so the
// result does not depend on how many threads there are.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "effects/blur/blur_effects.h"
#include "effects/blur/gaussian_lines.h"

int32_t blur_thread_count = 0;

namespace {

// Columns blurred side by side in the column pass: one page column of the host's paged memory, so
// that every row of a strip is one piece of one page and few strips mean few calls into it.
int32_t strip_columns(int32_t bpp) { return sdk_page_width / bpp; }
constexpr size_t helper_stack_size = 4 * 1024 * 1024;
constexpr int32_t max_helpers = 15;

struct tgaussjob {
  tblurrun* run;
  tgausslayout layout;
  const float* k;  // taps k[-u .. u]
  int32_t u;
  tvbufferhandle work;
  int64_t row_bytes;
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
  const tblurrun& run = *job.run;
  while (job.reported < upto && !job.stop)
    if (blur_step(run, job.reported++, run.width + run.height)) job.stop = true;
  return !job.stop;
}

// Progress before a unit (only the worker's own thread reports it), then the cancel test.
bool unit_begins(tgaussjob& job, bool reports, int32_t units) {
  const int32_t at = job.claimed.fetch_add(units);
  if (reports)
    report_up_to(job, at + units);
  else if (blur_cancelled(*job.run))
    job.stop = true;
  return !job.stop;
}

// The row the k-th claim of a pass takes: line by line through the page rows (row 0, 128, 256 ...,
// then 1, 129 ...), so that threads taking claims one after another work on rows of different pages
// of the host's paged memory rather than all on the same few.
int32_t claimed_row(int32_t k, int32_t height) {
  const int32_t lines = sdk_page_height, full = height / lines, rest = height % lines;
  if (k < rest * (full + 1)) return k % (full + 1) * lines + k / (full + 1);
  k -= rest * (full + 1);
  return k % full * lines + rest + k / full;
}

// Plane pointers into one block of floats: planes of the given length one after another.
void split_planes(float* block, int64_t length, int32_t count, float** planes) {
  for (int32_t c = 0; c < count; ++c) planes[c] = block + c * length;
}

void row_pass(tgaussjob& job, bool reports) {
  const tblurrun& run = *job.run;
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
  for (;;) {
    const int32_t k = job.next_row.fetch_add(1);
    if (k >= run.height || !unit_begins(job, reports, 1)) return;
    const int32_t r = claimed_row(k, run.height);
    run.api->layer_get_row(run.image, run.layer, run.x1, run.y1 + r, run.x2, row.get());
    load_planes(job.layout, row.get(), w, in, u);
    for (int32_t c = 0; c < planes_n; ++c) {
      std::fill(in[c], in[c] + u, in[c][u]);
      std::fill(in[c] + u + w, in[c] + padded, in[c][u + w - 1]);
      convolve_lanes(in[c], 1, job.k, 2 * u + 1, out[c], w);
    }
    store_sums(job.layout, out, 0, w, row.get());
    if (!run.api->buffer_write(row.get(), job.row_bytes, job.work, r * job.row_bytes)) job.stop = true;
  }
}

// Converts row y of columns c0 .. c0 + n - 1 of the work buffer into ring slot slot and its twin
// slot + slots, so that any 2u + 1 rows in order lie one after another from some slot on.
bool load_ring_row(tgaussjob& job, float* const* in, int32_t y, int64_t at, int32_t n, int32_t slot,
                   int32_t slots, uint8_t* bytes) {
  const tblurrun& run = *job.run;
  if (!run.api->buffer_read(job.work, y * job.row_bytes + at, bytes, int64_t(n) * job.layout.bpp)) return false;
  load_planes(job.layout, bytes, n, in, int64_t(slot) * n);
  for (int32_t c = 0; c <= job.layout.colours; ++c)
    std::memcpy(in[c] + int64_t(slot + slots) * n, in[c] + int64_t(slot) * n, n * sizeof(float));
  return true;
}

// Each strip of columns goes down the rows once: the 2u + 1 rows an output row needs are held in a
// ring (every slot twice), so the planes stay in the processor's cache however tall the layer is.
// Row r of the strip is written back only after row r + u was read, and rows past the bottom repeat
// the last row, which is written last.
void column_pass(tgaussjob& job, bool reports) {
  const tblurrun& run = *job.run;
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
  const int32_t strips = (run.width + columns - 1) / columns;
  for (;;) {
    const int32_t s = job.next_strip.fetch_add(1);
    if (s >= strips) return;
    const int32_t c0 = s * columns, n = std::min(columns, run.width - c0);
    if (!unit_begins(job, reports, n)) return;
    // Planes of n floats a row, so that a column's taps are n floats apart.
    split_planes(source.get(), int64_t(2) * slots * n, planes_n, in);
    const int64_t row_bytes = int64_t(n) * bpp, at = int64_t(c0) * bpp;
    // Padded row p (0 .. h + 2u - 1) is layer row clamp(p - u, 0, h - 1), held in slot p mod slots.
    for (int32_t p = 0; p < 2 * u; ++p)
      if (!load_ring_row(job, in, std::clamp(p - u, 0, h - 1), at, n, p % slots, slots, bytes.get())) {
        job.stop = true;
        return;
      }
    for (int32_t r = 0; r < h; ++r) {
      const int32_t p = r + 2 * u;
      if (!load_ring_row(job, in, std::min(p - u, h - 1), at, n, p % slots, slots, bytes.get())) {
        job.stop = true;
        return;
      }
      const int64_t first = int64_t(r % slots) * n;
      for (int32_t c = 0; c < planes_n; ++c) convolve_lanes(in[c] + first, n, job.k, slots, out[c], n);
      // Bytes no channel covers keep the row's own.
      if (spare && !run.api->buffer_read(job.work, r * job.row_bytes + at, result.get(), row_bytes)) job.stop = true;
      store_sums(job.layout, out, 0, n, result.get());
      if (!run.api->buffer_write(result.get(), row_bytes, job.work, r * job.row_bytes + at)) job.stop = true;
    }
  }
}

// The blurred rows into the layer, a row at a time, on any number of threads (the host's row writer
// may be called from several). Not stopped by Esc: the layer is then already half written.
void put_back_pass(tgaussjob& job, bool) {
  if (job.stop) return;  // a pass before it stopped: the layer stays as it was
  const tblurrun& run = *job.run;
  thostblock<uint8_t> row(run.api, job.row_bytes);
  if (!row) return;  // the rows are left to the other threads
  for (;;) {
    const int32_t k = job.next_put.fetch_add(1);
    if (k >= run.height) return;
    const int32_t r = claimed_row(k, run.height);
    run.api->buffer_read(job.work, int64_t(r) * job.row_bytes, row.get(), job.row_bytes);
    run.api->layer_put_row(run.image, run.layer, run.x1, run.y1 + r, run.x2, row.get());
  }
}

// The passes of one run in order; a pass begins on every thread once every thread has ended the
// one before (the column pass reads what all rows wrote, the rows go back once all are blurred).
struct tpasslist {
  void (*pass[3])(tgaussjob&, bool);
  int32_t count;
};

// A barrier whose party count is known only once the helpers have started: helpers that arrive
// before wait for it.
struct tbarrier {
  std::mutex lock;
  std::condition_variable turned;
  int32_t parties = INT32_MAX;
  int32_t waiting = 0;
  int64_t generation = 0;
  void set_parties(int32_t n) {
    std::lock_guard<std::mutex> g(lock);
    parties = n;
  }
  void wait() {
    std::unique_lock<std::mutex> g(lock);
    const int64_t mine = generation;
    if (++waiting == parties) {
      waiting = 0;
      ++generation;
      turned.notify_all();
      return;
    }
    turned.wait(g, [&] { return generation != mine; });
  }
};

struct tcrew {
  tgaussjob* job;
  tpasslist passes;
  tbarrier barrier;
};

void* helper_main(void* argument) {
  tcrew* crew = static_cast<tcrew*>(argument);
  for (int32_t i = 0; i < crew->passes.count; ++i) {
    crew->passes.pass[i](*crew->job, false);
    crew->barrier.wait();  // the pass ended on every thread
    crew->barrier.wait();  // its progress reported: a stop there is seen by the next pass
  }
  return nullptr;
}

// The passes on the calling thread and on the helpers (each on a 4 MB stack), the helpers started
// once for the whole run rather than once a pass; returns once all ended. The calling thread
// reports the progress of units the helpers began after each pass.
void run_passes(tgaussjob& job, const tpasslist& passes, int32_t helpers) {
  pthread_t threads[max_helpers];
  int32_t started = 0;
  tcrew crew{&job, passes, {}};
  pthread_attr_t attributes;
  if (helpers > 0 && pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, helper_stack_size) == 0)
      while (started < helpers && pthread_create(&threads[started], &attributes, helper_main, &crew) == 0) ++started;
    pthread_attr_destroy(&attributes);
  }
  crew.barrier.set_parties(started + 1);
  for (int32_t i = 0; i < passes.count; ++i) {
    passes.pass[i](job, true);
    crew.barrier.wait();
    report_up_to(job, job.claimed);
    crew.barrier.wait();
  }
  for (int32_t i = 0; i < started; ++i) pthread_join(threads[i], nullptr);
}

// Helpers for a run: no more threads than the rows, the most any pass shares out.
int32_t helper_count(int32_t units) {
  int32_t threads = blur_thread_count > 0 ? blur_thread_count : int32_t(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, max_helpers + 1);
  return std::max(0, std::min(threads, units) - 1);
}

// The blur of the run into work; with put_back the rows then go into the layer unless the run
// stopped. One crew of threads serves every pass.
bool blur_into(tblurrun& run, int32_t radius, tvbufferhandle work, bool put_back) {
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
  tpasslist passes{{row_pass, column_pass, put_back_pass}, put_back ? 3 : 2};
  run_passes(job, passes, helper_count(run.height));
  return !job.stop;
}

void gaussian_rows(tblurrun& run) {
  const int32_t radius = static_cast<int32_t>(std::clamp<intptr_t>(frame_option(run.api, 0, 40), 1, 500));
  const int64_t row_bytes = int64_t(run.width) * run.bpp;
  thostbuffer work(run.api, row_bytes * run.height, static_cast<int32_t>(row_bytes));
  if (work) blur_into(run, radius, work.handle(), true);
}

}  // namespace

bool gaussian_blur_into(tblurrun& run, int32_t radius, tvbufferhandle work) {
  return blur_into(run, radius, work, false);
}

void worker_gaussian_blur(intptr_t n) { blur_worker<gaussian_rows>(n); }
