// The banded row walk of the lighting, special and texture plug-ins (see row_bands.h).
#include "effects/frame/row_bands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "effects/frame/effect_bands.h"
#include "image/memory/vbuffer.h"
#include "image/records/rows.h"
#include "render/compositor/render_crew.h"

int32_t band_thread_count = 0;

namespace {

constexpr int32_t row_bands_max_threads = crew_hold_most + 1;
// Bands per thread: enough that a thread which started late or was slowed still finds work.
constexpr int32_t row_bands_per_thread = 4;
// Rows of a band of a walk whose bands start without reading anything first.
constexpr int32_t row_bands_short = 8;

// What the threads of one walk share.
struct trowbandshared {
  trowbandjob* job;
  std::atomic<int32_t> next_band{0};
  std::atomic<int32_t> begun{0};      // rows begun by any thread: the progress counter
  std::atomic<int32_t> next_saved{0};  // the next band whose neighbour row is to be copied
  std::atomic<int32_t> saved{0};       // neighbour rows copied
  std::atomic<bool> stop{false};
  int32_t reported = 0;               // rows reported so far (the worker's own thread only)
  uint8_t* finished = nullptr;        // per row: 1 once written (report_rows only)
  int32_t finished_top = 0;           // rows finished without a gap from the top
};

int32_t row_bands_threads(const trowbandjob& job) {
  if (job.single) return 1;
  int32_t threads = band_thread_count > 0 ? band_thread_count : int32_t(std::thread::hardware_concurrency());
  return std::clamp(threads, 1, row_bands_max_threads);
}

// Band b's rows: of equal shares, band b of n covers rows [b * h / n, (b + 1) * h / n); following
// the pages, the claims of band_rows rows shifted by band_shift with the tail cut (band_claim_rows)
// within the rectangle. A piece of a short tail band may be empty (first > last).
void row_bands_range(const trowbandjob& job, int32_t b, int32_t& first, int32_t& last) {
  const tfxrun& run = *job.run;
  if (job.band_rows > 0) {
    band_claim_rows({run.height, job.band_rows, job.band_shift, job.band_tail}, b, first, last);
    first += run.y1;
    last += run.y1;
    return;
  }
  first = run.y1 + int32_t(int64_t(b) * run.height / job.bands);
  last = run.y1 + int32_t(int64_t(b + 1) * run.height / job.bands) - 1;
}

// Columns x1 + from .. x2 + to of row y into destination (its pixel x1 - 1 at offset 0).
void row_bands_read(const tfxrun& run, int32_t y, int32_t from, int32_t to, bool pixels, uint8_t* destination) {
  uint8_t* at = destination + int64_t(1 + from) * run.bpp;
  if (pixels) read_pixels(run, run.x1 + from, run.x2 + to, y, at);
  else run.api->layer_get_row(run.image, run.layer, run.x1 + from, y, run.x2 + to, at);
}

// Progress for every row begun up to upto that is not reported yet, in order, each followed by the
// cancel test (the worker's own thread only).
void row_bands_report(trowbandshared& s, int32_t upto) {
  const tfxrun& run = *s.job->run;
  while (s.reported < upto && !s.stop) {
    sdk_effect_progress(run.api, s.reported++, run.y2 - run.y1);
    if (plugin_load(run.api->cancel) != 0) s.stop = true;
  }
}

// The redraw rectangle down to the last row of the unbroken run of finished rows.
void row_bands_update(trowbandshared& s) {
  const tfxrun& run = *s.job->run;
  const int32_t before = s.finished_top;
  while (s.finished_top < run.height &&
         std::atomic_ref<uint8_t>(s.finished[s.finished_top]).load(std::memory_order_acquire) != 0)
    ++s.finished_top;
  if (s.finished_top > before)
    sdk_set_update_rect(run.api, run.x1, run.y1, run.x2, run.y1 + s.finished_top - 1);
}

// Copies the neighbour rows across the bands' edges, shared among the threads present, and waits
// until every one is copied: only then may a band write.
void row_bands_save(trowbandshared& s) {
  trowbandjob& job = *s.job;
  for (int32_t b = s.next_saved.fetch_add(1); b < job.bands; b = s.next_saved.fetch_add(1)) {
    int32_t first = 0, last = 0;
    row_bands_range(job, b, first, last);
    const int32_t y = job.neighbour < 0 ? first - 1 : last + 1;
    uint8_t* into = job.saved + b * job.saved_bytes;
    row_bands_read(*job.run, y, job.neighbour_from, job.neighbour_to, job.neighbour_pixels, into);
    s.saved.fetch_add(1, std::memory_order_release);
  }
  vbuffer_hold_pause();  // the others may need the store while this thread waits for them
  while (s.saved.load(std::memory_order_acquire) < job.bands) sched_yield();
}

void row_bands_walk(trowbandshared& s, tbandthread& t, bool reports) {
  trowbandjob& job = *s.job;
  const tfxrun& run = *job.run;
  if (job.neighbour != 0) row_bands_save(s);
  for (;;) {
    const int32_t b = s.next_band.fetch_add(1);
    if (b >= job.bands || s.stop) return;
    t.band = b;
    row_bands_range(job, b, t.band_first, t.band_last);
    if (t.band_first > t.band_last) continue;  // an empty piece of a short tail band
    // The pages the band's rows meet stay pinned for the band (vbuffer_hold_begin).
    const tvbufferhold hold;
    if (job.band_begin && !job.band_begin(t)) {
      s.stop = true;
      return;
    }
    const int32_t count = t.band_last - t.band_first + 1;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t y = job.order > 0 ? t.band_first + k : t.band_last - k;
      const int32_t at = s.begun.fetch_add(1);
      if (reports) {
        vbuffer_hold_pause();  // the interface may wait for the store while the progress is shown
        row_bands_report(s, at + 1);
      }
      else if (plugin_load(run.api->cancel) != 0) s.stop = true;
      if (s.stop) return;
      if (job.read_own) row_bands_read(run, y, job.own_from, job.own_to, job.own_pixels, t.own);
      if (job.neighbour != 0) {
        const int32_t ny = y + job.neighbour;
        const bool across = job.neighbour < 0 ? ny < t.band_first : ny > t.band_last;
        if (across) std::copy_n(job.saved + b * job.saved_bytes, job.saved_bytes, t.neighbour);
        else row_bands_read(run, ny, job.neighbour_from, job.neighbour_to, job.neighbour_pixels, t.neighbour);
      }
      job.row(t, y);
      run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, t.out);
      if (job.report_rows) {
        std::atomic_ref<uint8_t>(s.finished[y - run.y1]).store(1, std::memory_order_release);
        if (reports) row_bands_update(s);
      }
    }
  }
}

// A thread's rows and scratch, all taken before any row is written, so that a lack of memory
// changes nothing; freed in reverse.
struct trowbandmemory {
  const tpluginapi* api;
  tbandthread threads[row_bands_max_threads];
  int32_t count = 0;
  ~trowbandmemory() {
    for (int32_t i = count - 1; i >= 0; --i) {
      tbandthread& t = threads[i];
      if (t.scratch && t.job->thread_end) t.job->thread_end(t);
      sdk_free(api, t.out);
      sdk_free(api, t.neighbour);
      sdk_free(api, t.own);
    }
  }
};

bool row_bands_take(trowbandmemory& memory, trowbandjob& job, int32_t threads) {
  const tfxrun& run = *job.run;
  const int64_t wide = (int64_t(run.width) + 2) * run.bpp;
  for (int32_t i = 0; i < threads; ++i) {
    tbandthread& t = memory.threads[i];
    t = tbandthread{&job, nullptr, nullptr, nullptr, nullptr, 0, 0, 0};
    memory.count = i + 1;
    t.own = static_cast<uint8_t*>(sdk_alloc(run.api, wide));
    t.neighbour = static_cast<uint8_t*>(sdk_alloc(run.api, wide));
    t.out = static_cast<uint8_t*>(sdk_alloc(run.api, int64_t(run.width) * run.bpp));
    if (!t.own || !t.neighbour || !t.out) return false;
    if (job.thread_begin && !job.thread_begin(t)) return false;
  }
  return true;
}

}  // namespace

// As every built-in plug-in starts, and the record gives the one-pixel reader too.
bool fx_begin(tpluginframe& frame, int32_t n, tfxrun& run) {
  return effect_begin(frame, n, run) && run.api->layer_get_pixel;
}

bool fx_is_rgb8(const tfxrun& run) { return effect_is_rgb8(run); }

bool fx_plain_reads(const tfxrun& run) {
  return run.api->layer_get_pixel == layer_get_pixel && run.api->layer_get_row == layer_get_row;
}

bool fx_plain_pixels(const tfxrun& run) {
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  const timagerecord& r = *run.record;
  return fx_plain_reads(run) && run.api->layer_put_pixel == layer_put_pixel && run.api->layer_put_row == layer_put_row &&
         l && l->pixels && (l->locks & layer_lock_transparency) == 0 && r.edit_target == edit_target_layer &&
         !r.has_selection && (r.active_channel < 1 || r.active_channel > 3);
}

tfxrowring::tfxrowring(const tfxrun& run, int32_t xa, int32_t xb, int32_t slots)
    : run_(run),
      xa_(xa),
      xb_(xb),
      slots_(slots),
      bytes_((int64_t(xb) - xa + 1) * run.bpp),
      pixels_(run.api, bytes_ * slots),
      rows_(run.api, slots) {
  for (int32_t i = 0; rows_ && i < slots; ++i) rows_[i] = INT64_MIN;
}

uint8_t* tfxrowring::row(int32_t y) {
  const int32_t slot = int32_t(((int64_t(y) % slots_) + slots_) % slots_);
  uint8_t* at = pixels_.get() + slot * bytes_;
  if (rows_[slot] != y) {
    read_pixels(run_, xa_, xb_, y, at);
    rows_[slot] = y;
  }
  return at;
}

bool tfxrowring::holds(int32_t y) const {
  return rows_[int32_t(((int64_t(y) % slots_) + slots_) % slots_)] == y;
}

void tfxrowring::forget(int32_t y) {
  const int32_t slot = int32_t(((int64_t(y) % slots_) + slots_) % slots_);
  if (rows_[slot] == y) rows_[slot] = INT64_MIN;
}

bool fx_on_layer(const tfxrun& run, int32_t x, int32_t y) {
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  return l && int64_t(x) >= l->x && int64_t(y) >= l->y && int64_t(x) < int64_t(l->x) + l->width &&
         int64_t(y) < int64_t(l->y) + l->height;
}

bool fx_is_hdr(const tfxrun& run) { return run.record->color_model == color_model_hdr && run.bpp == 16; }

bool walk_bands(trowbandjob& job) {
  const tfxrun& run = *job.run;
  // Helpers that could not be had are not waited for.
  const tcrewhold crew(std::min(row_bands_threads(job), run.height) - 1);
  const int32_t threads = crew.members + 1;
  // A band that starts without reading anything first costs one claim, so such walks take bands of
  // a few rows: rows of very different cost (a fractal's) then still spread evenly.
  const bool cheap_start = !job.band_begin && job.neighbour == 0;
  const int32_t bands = cheap_start ? std::max(threads * row_bands_per_thread, run.height / row_bands_short)
                                    : threads * row_bands_per_thread;
  job.bands = threads <= 1 ? 1 : std::min(run.height, bands);
  job.band_rows = job.band_shift = job.band_tail = 0;
  if (threads > 1 && !job.uneven_rows) {
    job.band_rows = fitted_band(run, run.height, row_bands_short, threads, job.band_shift);
    job.band_tail = band_cut_tail(job.band_rows, threads);
    job.bands = band_claims({run.height, job.band_rows, job.band_shift, job.band_tail});
  }
  job.stopped = false;
  // Rows read across a band's edge, copied by the threads before any band writes (row_bands_save).
  job.saved_bytes = (int64_t(run.width) + 2) * run.bpp;
  thostblock<uint8_t> saved(run.api, job.neighbour != 0 ? job.saved_bytes * job.bands : 0);
  thostblock<uint8_t> finished(run.api, job.report_rows ? run.height : 0);
  if ((job.neighbour != 0 && !saved) || (job.report_rows && !finished)) return !(job.stopped = true);
  job.saved = saved.get();
  trowbandshared s;
  s.job = &job;
  s.finished = finished.get();
  if (s.finished) std::fill_n(s.finished, run.height, uint8_t(0));

  trowbandmemory memory;
  memory.api = run.api;
  if (!row_bands_take(memory, job, threads)) return !(job.stopped = true);
  // Thread k of the walk; 0 is the worker's own, which reports.
  crew_run(crew, [&](int32_t k) { row_bands_walk(s, memory.threads[k], k == 0); });
  row_bands_report(s, s.begun.load());
  if (job.report_rows && s.finished) row_bands_update(s);
  job.stopped = s.stop.load();
  return !job.stopped;
}
