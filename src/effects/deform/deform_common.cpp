// The deformation plug-in's shared snapshot (see deform_common.h).
#include "effects/deform/deform_common.h"

tdeformsnapshot::tdeformsnapshot(const tfxrun& run, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    : pixels(run.api, (int64_t(x2) - x1 + 1) * (int64_t(y2) - y1 + 1) * 4),
      width(x2 - x1 + 1),
      height(y2 - y1 + 1) {
  if (!pixels) return;
  for (int32_t j = 0; j < height; ++j)
    run.api->layer_get_row(run.image, run.layer, x1, y1 + j, x2, pixels.get() + int64_t(j) * width * 4);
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
  job.read_own = false;
  walk_bands(job);
}
