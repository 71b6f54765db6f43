// The deformation plug-in's shared snapshot (see deform_common.h).
#include "effects/deform/deform_common.h"

#include <algorithm>

#include "effects/frame/effect_bands.h"

namespace {

// A block of the snapshot stays below the size the heap hands out as fresh mappings of their own.
constexpr int64_t deform_snapshot_block = 256 * 1024;

int32_t deform_snapshot_shift(int64_t row_bytes) {
  int32_t shift = 0;
  while (shift < 30 && (row_bytes << (shift + 1)) <= deform_snapshot_block) ++shift;
  return shift;
}

// The snapshot's rows, copied on the band threads in claims that follow the layer's pages.
struct tdeformcopy {
  const tdeformsnapshot* snap;
  int32_t x1, x2, y1;
};

void deform_copy_rows(tbandjob& job, bool reports) {
  const tfxrun& run = *job.run;
  const auto& c = *static_cast<const tdeformcopy*>(job.context);
  if (!band_ready(job, true)) return;
  tbandcursor cursor;
  while (band_next(job, reports, cursor))
    run.api->layer_get_row(run.image, run.layer, c.x1, c.y1 + cursor.row, c.x2,
                           const_cast<uint8_t*>(c.snap->at(0, cursor.row)));
}

}  // namespace

tdeformsnapshot::tdeformsnapshot(const tfxrun& run, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    : width(x2 - x1 + 1),
      height(y2 - y1 + 1),
      api_(run.api),
      blocks_(run.api, (int64_t(y2 - y1 + 1) >> deform_snapshot_shift(int64_t(x2 - x1 + 1) * 4)) + 1),
      shift_(deform_snapshot_shift(int64_t(width) * 4)) {
  if (!blocks_) return;
  const int64_t row_bytes = int64_t(width) * 4, rows = int64_t(1) << shift_;
  for (int64_t first = 0; first < height; first += rows) {
    uint8_t* block = static_cast<uint8_t*>(sdk_alloc(api_, std::min<int64_t>(rows, height - first) * row_bytes));
    if (!block) return;
    blocks_[count_++] = block;
  }
  // A serial copy of a large rectangle would be a good part of a run on many threads.
  tdeformcopy c{this, x1, x2, y1};
  tbandjob job;
  job.run = &run;
  job.rows = height;
  job.checks = false;
  job.context = &c;
  job.threads_asked = band_thread_count;
  job.band = fitted_band(run, height, 16, band_thread_count, job.shift);
  if (job.band > 16) job.shift = int32_t(((job.shift + y1 - run.y1) % job.band + job.band) % job.band);
  ok_ = run_bands(job, deform_copy_rows, true);
}

tdeformsnapshot::~tdeformsnapshot() {
  for (int32_t k = count_ - 1; k >= 0; --k) sdk_free(api_, blocks_[k]);
}

namespace {

struct tdeformwalk {
  const void* effect;
  tdeformrow row;
  tdeformrows rows;
  int32_t block;
};

void deform_walk_row(tbandthread& t, int32_t y) {
  const auto& w = *static_cast<const tdeformwalk*>(t.job->effect);
  w.row(w.effect, y, t.out);
}

// A thread's block: its rows' pixels and the rows they hold.
struct tdeformblock {
  uint8_t* pixels;
  int32_t first, count;
};

bool deform_block_begin(tbandthread& t) {
  const tfxrun& run = *t.job->run;
  const auto& w = *static_cast<const tdeformwalk*>(t.job->effect);
  auto* b = static_cast<tdeformblock*>(sdk_alloc(run.api, sizeof(tdeformblock)));
  if (!b) return false;
  t.scratch = b;
  *b = tdeformblock{static_cast<uint8_t*>(sdk_alloc(run.api, int64_t(w.block) * run.width * 4)), 0, 0};
  return b->pixels != nullptr;
}

void deform_block_end(tbandthread& t) {
  const tfxrun& run = *t.job->run;
  auto* b = static_cast<tdeformblock*>(t.scratch);
  sdk_free(run.api, b->pixels);
  sdk_free(run.api, b);
}

// Rows come top to bottom within a band: a row outside the block held starts the next block.
void deform_block_row(tbandthread& t, int32_t y) {
  const auto& w = *static_cast<const tdeformwalk*>(t.job->effect);
  auto& b = *static_cast<tdeformblock*>(t.scratch);
  const int64_t row_bytes = int64_t(t.job->run->width) * 4;
  if (y < b.first || y >= b.first + b.count) {
    b.first = y;
    b.count = std::min(w.block, t.band_last - y + 1);
    w.rows(w.effect, y, b.count, b.pixels);
  }
  std::memcpy(t.out, b.pixels + (y - b.first) * row_bytes, size_t(row_bytes));
}

void deform_walk_job(const tfxrun& run, const tdeformwalk& w) {
  trowbandjob job;
  job.run = &run;
  job.effect = &w;
  job.row = w.rows ? deform_block_row : deform_walk_row;
  if (w.rows) job.thread_begin = deform_block_begin, job.thread_end = deform_block_end;
  // Blocks of rows follow the pages: bands of a few rows would cut the blocks short.
  job.uneven_rows = !w.rows;
  job.read_own = false;
  walk_bands(job);
}

}  // namespace

void deform_walk(const tfxrun& run, const void* effect, tdeformrow row) {
  deform_walk_job(run, tdeformwalk{effect, row, nullptr, 0});
}

void deform_walk_blocks(const tfxrun& run, const void* effect, tdeformrows rows, int32_t block) {
  deform_walk_job(run, tdeformwalk{effect, nullptr, rows, std::max(1, block)});
}
