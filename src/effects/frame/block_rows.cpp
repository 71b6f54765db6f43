// Rows of blocks made in memory on several threads (see block_rows.h).
#include "effects/frame/block_rows.h"

#include "effects/frame/effect_bands.h"

namespace {

// Runs a caller's make over rows of blocks on the effect threads, one row of blocks a claim.
// fx_block_rows keeps this record on its stack as the job's context, which holds because run_bands
// returns only once all threads ended. Each thread reads a claim's layer rows into its own pixels,
// lets make change them there and puts them back.
struct tblockrowsjob {
  int32_t height;
  int64_t span;
  const void* context;
  void (*make)(const void*, const tfxblockrows&);
};

void block_rows_band(tbandjob& job, bool reports) {
  const tfxrun& run = *job.run;
  const tblockrowsjob& b = *static_cast<const tblockrowsjob*>(job.context);
  thostblock<uint8_t> pixels(run.api, int64_t(b.height) * b.span * 4);
  // Comes before the first claim, so that a block refused to one thread leaves the layer unwritten
  // by all.
  if (!band_ready(job, bool(pixels))) return;
  const int32_t last = run.x1 + int32_t(b.span) - 1;
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    const tfxblockrows rows{&run, run.y1 + cursor.row * b.height, b.height, run.x1, b.span, pixels.get()};
    for (int32_t j = 0; j < b.height; ++j) read_pixels(run, run.x1, last, rows.top + j, rows.at(run.x1, rows.top + j));
    b.make(b.context, rows);
    for (int32_t j = 0; j < b.height; ++j)
      run.api->layer_put_row(run.image, run.layer, run.x1, rows.top + j, last, rows.at(run.x1, rows.top + j));
  }
}

}  // namespace

void fx_block_rows(const tfxrun& run, int32_t threads, int32_t height, int32_t count, int32_t total, int64_t span,
                   const void* context, void (*make)(const void* context, const tfxblockrows& rows)) {
  tblockrowsjob b{height, span, context, make};
  tbandjob job;
  job.run = &run;
  job.rows = count;
  // With height 8, claim 3 covers layer rows y1 + 24 .. y1 + 31.
  job.band = 1;
  job.progress_total = total;
  job.context = &b;
  job.threads_asked = threads;
  run_bands(job, block_rows_band, true);
}
