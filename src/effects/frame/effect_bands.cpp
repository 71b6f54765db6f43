// Banded rows of an effect on several threads (see effect_bands.h).
#include "effects/frame/effect_bands.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "effects/frame/band_crew.h"

int32_t effect_thread_count = 0;

namespace {

constexpr int32_t bands_max_threads = band_crew_most + 1;

// Reports every row begun up to upto that is not reported yet, each followed by the cancel test.
void bands_report_up_to(tbandjob& job, int32_t upto) {
  while (job.reported < upto && !job.stop)
    if (blur_step(*job.run, job.reported++, job.progress_total)) job.stop = true;
}

struct tbandshelperthread {
  tbandjob* job;
  tbandproc proc;
};

void bands_crew_body(void* argument, int32_t index) {
  const tbandshelperthread* t = static_cast<const tbandshelperthread*>(argument);
  t->proc(*t->job, index == 0);
}

// Claims of the job: the first takes band - shift rows, the others band.
int32_t bands_claims(const tbandjob& job) {
  const int32_t band = std::max(1, job.band);
  return (job.rows + job.shift + band - 1) / band;
}

int32_t bands_threads(const tbandjob& job, bool parallel) {
  if (!parallel) return 1;
  return std::clamp(std::min(effect_threads(job.threads_asked), bands_claims(job)), 1, bands_max_threads);
}

struct tbandscopy {
  tvbufferhandle handle;
  int32_t xa, xb, ya;
  int64_t bytes;
};

void bands_copy_rows(tbandjob& job, bool reports) {
  const tblurrun& run = *job.run;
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

bool band_ready(tbandjob& job, bool ok) {
  if (!ok) job.failed = true;
  job.arrived.fetch_add(1);
  while (job.arrived.load() < job.threads.load()) sched_yield();
  if (job.failed) job.stop = true;
  return !job.failed;
}

bool band_next(tbandjob& job, bool reports, tbandcursor& cursor) {
  if (job.stop) return false;
  if (cursor.row < 0 || cursor.row >= cursor.last) {
    const int32_t band = std::max(1, job.band);
    const int32_t claim = job.next.fetch_add(1);
    const int32_t first = std::max(0, claim * band - job.shift);
    if (claim >= bands_claims(job) || first >= job.rows) return false;
    cursor.row = first - 1;
    cursor.last = std::min(job.rows, (claim + 1) * band - job.shift) - 1;
  }
  ++cursor.row;
  const int32_t begun = job.begun.fetch_add(1) + 1;
  if (!job.checks) return true;
  if (reports)
    bands_report_up_to(job, begun);
  else if (blur_cancelled(*job.run))
    job.stop = true;
  return !job.stop;
}

bool run_bands(tbandjob& job, tbandproc proc, bool parallel) {
  // Helpers that could not be had are not waited for.
  tbandcrew crew(bands_threads(job, parallel) - 1);
  job.threads = crew.helpers() + 1;
  tbandshelperthread t{&job, proc};
  crew.run(bands_crew_body, &t);
  if (job.checks) bands_report_up_to(job, job.begun);
  return !job.stop && job.next >= bands_claims(job);
}

bool run_row_bands(const tblurrun& run, void* context, tbandproc proc, int32_t band, bool uneven) {
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.band = uneven ? band : fitted_band(run, run.height, band, 0, job.shift);
  job.progress_total = run.height - 1;
  job.context = context;
  return run_bands(job, proc, true);
}

int32_t effect_threads(int32_t threads_asked) {
  const int32_t asked = threads_asked >= 0 ? threads_asked : effect_thread_count;
  return asked > 0 ? asked : int32_t(std::thread::hardware_concurrency());
}

int32_t fitted_band(const tblurrun& run, int32_t rows, int32_t least, int32_t threads, int32_t& shift) {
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

bool copy_rows_banded(const tblurrun& run, tvbufferhandle handle, int32_t xa, int32_t xb, int32_t ya, int32_t yb) {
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
