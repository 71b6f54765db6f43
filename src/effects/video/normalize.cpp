// Normalize: the brightest colour value of the visible pixels (transparency below 255) becomes 255,
// every colour value scaled with it; 8-bit RGB and HDR. A first pass on the effect threads finds the
// brightest value without progress (but with the cancel test, so a stop there writes nothing); a
// rectangle whose brightest value is 0 or below, or that has no visible pixel, stays as it is. 8-bit
// quotients above 255 (invisible pixels brighter than the visible ones) are held at 255; they are
// taken once per value into a table.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "effects/frame/effect_bands.h"
#include "effects/frame/row_transform.h"
#include "effects/video/video_effects.h"
#include "os/rounding.h"

namespace {

struct tnormalizejob {
  bool hdr;
  uint8_t scaled[256];  // 8-bit: each value over m / 255, rounded and held at 255
  float mf;             // HDR: the brightest float
};

bool normalize_row(const void* context, const teffectrun& run, int32_t, uint8_t* row) {
  const tnormalizejob& j = *static_cast<const tnormalizejob*>(context);
  for (int32_t i = 0; i < run.width; ++i) {
    if (j.hdr) {
      float rgb[3];
      std::memcpy(rgb, row + int64_t(i) * 16, 12);
      for (float& c : rgb) c = c / j.mf;
      std::memcpy(row + int64_t(i) * 16, rgb, 12);
    } else {
      uint8_t* p = row + int64_t(i) * 4;
      for (int32_t c = 0; c < 3; ++c) p[c] = j.scaled[p[c]];
    }
  }
  return true;
}

// The brightest value of the visible pixels, found by the effect threads, each over its own bands.
struct tnormalizemax {
  bool hdr;
  std::atomic<int32_t> m{-999};
  std::atomic<float> mf{-999.0f};
};

template <typename T>
void normalize_raise(std::atomic<T>& to, T v) {
  T seen = to.load();
  while (seen < v && !to.compare_exchange_weak(seen, v)) {
  }
}

void normalize_max_band(tbandjob& job, bool) {
  const teffectrun& run = *job.run;
  tnormalizemax& found = *static_cast<tnormalizemax*>(job.context);
  thostblock<uint8_t> row(run.api, int64_t(run.width) * run.bpp);
  if (!band_ready(job, bool(row))) return;
  int32_t m = -999;
  float mf = -999.0f;
  tbandcursor cursor;
  while (band_next(job, false, cursor)) {
    if (effect_cancelled(run)) {
      job.stop = true;
      break;
    }
    run.api->layer_get_row(run.image, run.layer, run.x1, run.y1 + cursor.row, run.x2, row.get());
    for (int32_t i = 0; i < run.width; ++i) {
      const uint8_t* p = row.get() + int64_t(i) * run.bpp;
      if (found.hdr) {
        float rgb[3];
        std::memcpy(rgb, p, 12);
        if (p[12] < 255) mf = std::max({mf, rgb[0], rgb[1], rgb[2]});
      } else if (p[3] < 255) {
        m = std::max<int32_t>({m, p[0], p[1], p[2]});
      }
    }
  }
  normalize_raise(found.m, m);
  normalize_raise(found.mf, mf);
}

void normalize_rows(teffectrun& run) {
  const timagerecord& image = *run.record;
  tnormalizejob j{};
  j.hdr = image.color_model == color_model_hdr && run.bpp == 16;
  if (!j.hdr && !effect_is_rgb8(run)) return;
  tnormalizemax found;
  found.hdr = j.hdr;
  if (!run_row_pass(run, &found, normalize_max_band)) return;
  const int32_t m = found.m;
  const float mf = found.mf;
  if (j.hdr ? !(mf > 0) : m <= 0) return;
  j.mf = mf;
  const long double quotient = (long double)m / 255;
  for (int32_t v = 0; v < 256; ++v) j.scaled[v] = round_byte(v / quotient);
  transform_rows(run, normalize_row, &j, true);
}

}  // namespace

void worker_normalize(intptr_t n) { video_worker<normalize_rows>(n); }
