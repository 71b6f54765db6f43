// Banded rows of an effect on several threads (see effect_bands.h).
#include "effects/frame/effect_bands.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "image/memory/vbuffer.h"
#include "render/compositor/render_crew.h"

int32_t effect_thread_count = 0;

namespace {

constexpr int32_t bands_max_threads = crew_hold_most + 1;

// Reports every row begun up to upto that is not reported yet, each followed by the cancel test.
void bands_report_up_to(tbandjob& job, int32_t upto) {
  while (job.reported < upto && !job.stop)
    if (effect_step(*job.run, job.reported++, job.progress_total)) job.stop = true;
}

// Bands of the job: the first takes band - shift rows, the others band.
int32_t bands_whole(const tbandgeometry& g) {
  const int32_t band = std::max(1, g.band);
  return (g.rows + g.shift + band - 1) / band;
}

// Rows first .. end - 1 of band b.
void bands_band_rows(const tbandgeometry& g, int32_t b, int32_t& first, int32_t& end) {
  const int32_t band = std::max(1, g.band);
  first = std::max(0, b * band - g.shift);
  end = std::min(g.rows, (b + 1) * band - g.shift);
}

// The first band cut into pieces (the bands when none is).
int32_t bands_cut(const tbandgeometry& g) { return bands_whole(g) - std::clamp(g.tail, 0, bands_whole(g)); }

int32_t bands_threads(const tbandjob& job, bool parallel) {
  if (!parallel) return 1;
  return std::clamp(std::min(effect_threads(job.threads_asked), bands_whole(band_geometry(job))), 1, bands_max_threads);
}

struct tbandscopy {
  tvbufferhandle handle;
  int32_t xa, xb, ya;
  int64_t bytes;
};

void bands_copy_rows(tbandjob& job, bool reports) {
  const teffectrun& run = *job.run;
  const tbandscopy& c = *static_cast<const tbandscopy*>(job.context);
  thostblock<uint8_t> row(run.api, c.bytes);
  if (!band_ready(job, bool(row))) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    run.api->layer_get_row(run.image, run.layer, c.xa, c.ya + cursor.row, c.xb, row.get());
    if (!run.api->buffer_write(row.get(), c.bytes, c.handle, int64_t(cursor.row) * c.bytes)) job.stop = true;
  }
}

}  // namespace

int32_t band_claims(const tbandgeometry& g) {
  return bands_cut(g) + (bands_whole(g) - bands_cut(g)) * band_pieces;
}

bool band_claim_rows(const tbandgeometry& g, int32_t c, int32_t& first, int32_t& last) {
  const int32_t cut = bands_cut(g);
  if (c < 0 || c >= band_claims(g)) return false;
  int32_t end = 0;
  if (c < cut) {
    bands_band_rows(g, c, first, end);
  } else {
    int32_t from = 0, to = 0;
    const int32_t piece = (c - cut) % band_pieces;
    bands_band_rows(g, cut + (c - cut) / band_pieces, from, to);
    first = from + (to - from) * piece / band_pieces;
    end = from + (to - from) * (piece + 1) / band_pieces;
  }
  last = end - 1;
  return true;
}

int32_t band_claim_of(const tbandgeometry& g, int32_t r) {
  const int32_t b = (r + g.shift) / std::max(1, g.band), cut = bands_cut(g);
  if (b < cut) return b;
  int32_t from = 0, to = 0;
  bands_band_rows(g, b, from, to);
  int32_t piece = 0;
  while (piece + 1 < band_pieces && r >= from + (to - from) * (piece + 1) / band_pieces) ++piece;
  return cut + (b - cut) * band_pieces + piece;
}

int32_t band_cut_tail(int32_t band, int32_t threads) {
  return threads > 1 && band >= 2 * band_pieces ? std::max(1, threads / 2) : 0;
}

bool band_ready(tbandjob& job, bool ok) {
  if (!ok) job.failed = true;
  job.arrived.fetch_add(1);
  vbuffer_hold_pause();  // the others may need the store while this thread waits for them
  while (job.arrived.load() < job.threads.load()) sched_yield();
  if (job.failed) job.stop = true;
  return !job.failed;
}

namespace {

// The pages the previous band held go back before the next band's are taken.
void bands_hold_end(tbandcursor& cursor) {
  if (cursor.holding) vbuffer_hold_end();
  cursor.holding = false;
}

}  // namespace

tbandcursor::~tbandcursor() { bands_hold_end(*this); }

bool band_next(tbandjob& job, bool reports, tbandcursor& cursor) {
  if (job.stop) {
    bands_hold_end(cursor);
    return false;
  }
  if (cursor.row >= cursor.last) {
    bands_hold_end(cursor);
    // A piece of a short tail band may be empty: the next claim is taken then.
    int32_t first = 0, last = -1;
    while (first > last)
      if (!band_claim_rows(band_geometry(job), job.next.fetch_add(1), first, last) || first >= job.rows) return false;
    cursor.row = first - 1;
    cursor.last = last;
    vbuffer_hold_begin();
    cursor.holding = true;
  }
  ++cursor.row;
  const int32_t begun = job.begun.fetch_add(1) + 1;
  if (!job.checks) return true;
  if (reports)
    bands_report_up_to(job, begun);  // effect_step lets the band's hold of the store go first
  else if (effect_cancelled(*job.run))
    job.stop = true;
  if (job.stop) bands_hold_end(cursor);
  return !job.stop;
}

bool run_bands(tbandjob& job, tbandproc proc, bool parallel) {
  // Helpers that could not be had are not waited for.
  const tcrewhold crew(bands_threads(job, parallel) - 1);
  job.threads = crew.members + 1;
  if (job.tail < 0) job.tail = band_cut_tail(job.band, job.threads);
  if (job.before) job.before->threads = job.threads.load();
  crew_run(crew, [&](int32_t k) {
    if (job.before) {
      job.before_proc(*job.before, k == 0);
      // Seen by every thread at band_ready: this thread arrives there only after this.
      if (job.before->stop) job.failed = true;
    }
    proc(job, k == 0);
  });
  if (job.checks) bands_report_up_to(job, job.begun);
  return !job.stop && job.next >= band_claims(band_geometry(job));
}

bool run_row_bands(const teffectrun& run, void* context, tbandproc proc, int32_t band, bool uneven) {
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.band = uneven ? band : fitted_band(run, run.height, band, 0, job.shift);
  job.progress_total = run.height - 1;
  job.context = context;
  return run_bands(job, proc, true);
}

bool run_row_pass(const teffectrun& run, void* context, tbandproc proc) {
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.checks = false;
  job.context = context;
  job.band = fitted_band(run, run.height, job.band, 0, job.shift);
  return run_bands(job, proc, true);
}

int32_t effect_threads(int32_t threads_asked) {
  const int32_t asked = threads_asked >= 0 ? threads_asked : effect_thread_count;
  return asked > 0 ? asked : int32_t(std::thread::hardware_concurrency());
}

int32_t fitted_band(const teffectrun& run, int32_t rows, int32_t least, int32_t threads, int32_t& shift) {
  shift = 0;
  const int32_t claims = 2 * std::max(1, effect_threads(threads > 0 ? threads : -1));
  int32_t band = sdk_page_height;
  while (band / 2 >= least && int64_t(band) * claims > rows) band /= 2;
  if (band < least || int64_t(band) * claims > rows) return least;
  // Rows of the layer's buffer are counted from the layer's top.
  const tlayerrecord* l = sdk_layer(run.api, run.image, run.layer);
  const int64_t first = int64_t(run.y1) - (l ? l->y : 0);
  shift = int32_t(((first % band) + band) % band);
  return band;
}

bool copy_rows_banded(const teffectrun& run, tvbufferhandle handle, int32_t xa, int32_t xb, int32_t ya, int32_t yb) {
  tbandscopy c{handle, xa, xb, ya, (int64_t(xb) - xa + 1) * run.bpp};
  tbandjob job;
  job.run = &run;
  job.rows = yb - ya + 1;
  job.checks = false;
  job.context = &c;
  job.band = fitted_band(run, job.rows, 16, 0, job.shift);
  // The copy may start above the run's first row (the wide copies of the small blurs).
  if (job.band > 16) job.shift = int32_t(((job.shift + ya - run.y1) % job.band + job.band) % job.band);
  return run_bands(job, bands_copy_rows, true) && !job.failed;
}
