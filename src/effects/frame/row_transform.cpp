// The row skeleton of per-row effects (see row_transform.h).
#include "effects/frame/row_transform.h"

#include "effects/frame/effect_bands.h"

namespace {

// Runs a per-row callback over the rectangle: the caller's callback and context go into a job, and
// each band thread takes rows through its cursor, reads one, lets the callback change it and
// writes it back if asked.
struct trowjob {
  trowproc proc;
  const void* context;
};

void row_transform_band(tbandjob& job, bool reports) {
  const trowjob& t = *static_cast<const trowjob*>(job.context);
  const teffectrun& run = *job.run;
  // Allocated once per call and reused for each row; band_ready hears of a failed allocation
  // before any row is read.
  thostblock<uint8_t> row(run.api, int64_t(run.width) * run.bpp);
  if (!band_ready(job, bool(row))) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const int32_t y = run.y1 + cursor.row;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, row.get());
    if (t.proc(t.context, run, y, row.get())) run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

}  // namespace

bool transform_rows(const teffectrun& run, trowproc proc, const void* context, bool parallel) {
  trowjob t{proc, context};
  tbandjob job;
  job.run = &run;
  job.rows = run.height;
  job.band = fitted_band(run, run.height, job.band, 0, job.shift);
  job.progress_total = run.height - 1;
  job.context = &t;
  return run_bands(job, row_transform_band, parallel);
}
