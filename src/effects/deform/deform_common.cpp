// The deformation plug-in's shared snapshot (see deform_common.h).
#include "effects/deform/deform_common.h"

#include <algorithm>

namespace {

// A block of the snapshot stays below the size the heap hands out as fresh mappings of their own.
constexpr int64_t deform_snapshot_block = 256 * 1024;

int32_t deform_snapshot_shift(int64_t row_bytes) {
  int32_t shift = 0;
  while (shift < 30 && (row_bytes << (shift + 1)) <= deform_snapshot_block) ++shift;
  return shift;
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
  for (int32_t j = 0; j < height; ++j)
    run.api->layer_get_row(run.image, run.layer, x1, y1 + j, x2, const_cast<uint8_t*>(at(0, j)));
  ok_ = true;
}

tdeformsnapshot::~tdeformsnapshot() {
  for (int32_t k = count_ - 1; k >= 0; --k) sdk_free(api_, blocks_[k]);
}

namespace {

struct tdeformwalk {
  const void* effect;
  tdeformrow row;
};

void deform_walk_row(tbandthread& t, int32_t y) {
  const auto& w = *static_cast<const tdeformwalk*>(t.job->effect);
  w.row(w.effect, y, t.out);
}

}  // namespace

void deform_walk(const tfxrun& run, const void* effect, tdeformrow row) {
  const tdeformwalk w{effect, row};
  trowbandjob job;
  job.run = &run;
  job.effect = &w;
  job.row = deform_walk_row;
  job.uneven_rows = true;
  job.read_own = false;
  walk_bands(job);
}
