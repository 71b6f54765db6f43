// The chrome effects of the special plug-in: a pixel's brightness through the triangle wave.
// Chrome texture greys the pixel by the wave; Water paper and Blizzard lay the warm wave colour
// over it and emboss the result against the upper-left neighbour. Water paper reads its neighbours
// unchanged (it walks up, away from them), so its bands go to several threads; Blizzard reads the
// rows it has just written, so it walks on one thread, top to bottom.
#include <algorithm>

#include "effects/extras/extras_effects.h"
#include "os/rounding.h"

namespace {

void chrome_texture_row(tbandthread& t, int32_t) {
  const tfxrun& run = *t.job->run;
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* c = t.own + int64_t(i + 1) * 4;
    uint8_t* out = t.out + int64_t(i) * 4;
    out[0] = out[1] = out[2] = triangle_wave[extras_brightness(c)];
    out[3] = c[3];
  }
}

struct tchromerun {
  int32_t upper;  // O: the transparency of the wave colour
  int32_t sign;   // +1 Water paper, -1 Blizzard
};

// The wave colour over each pixel, then the relief against the neighbour row (pixel x - 1 of the
// row above, at the same index).
void chrome_relief_row(tbandthread& t, int32_t) {
  const tfxrun& run = *t.job->run;
  const tchromerun& r = *static_cast<const tchromerun*>(t.job->effect);
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* c = t.own + int64_t(i + 1) * 4;
    const uint8_t* n = t.neighbour + int64_t(i) * 4;
    const int32_t w = triangle_wave[extras_brightness(c)];
    int32_t m[4] = {0, 0, 0, 255};
    run.api->composite_pixel(c[0], c[1], c[2], c[3], w, std::max(w - 10, 0), std::max(w - 20, 0), r.upper, &m[0],
                             &m[1], &m[2], &m[3]);
    int32_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) sum += extras_clamp(m[k] - n[k] + 127);
    const int32_t v = (sum / 3 - 128) * r.sign;
    uint8_t* out = t.out + int64_t(i) * 4;
    for (int32_t k = 0; k < 3; ++k) out[k] = extras_clamp(m[k] + v);
    out[3] = uint8_t(m[3]);
  }
}

void chrome_texture_rows(tfxrun& run) {
  trowbandjob job;
  job.run = &run;
  job.row = chrome_texture_row;
  walk_bands(job);
}

// Water paper (sign +1) walks up against unchanged rows; Blizzard (-1) down against written ones.
void chrome_relief(tfxrun& run, int32_t sign) {
  if (!run.api->composite_pixel) return;
  const int32_t visibility = int32_t(frame_option(run.api, 0, 16));
  tchromerun r{round_int((long double)(100 - visibility) * 2.55L), sign};
  trowbandjob job;
  job.run = &run;
  job.effect = &r;
  job.order = sign > 0 ? -1 : 1;
  job.single = sign < 0;
  job.neighbour = -1;
  job.neighbour_from = job.neighbour_to = -1;
  job.neighbour_pixels = true;
  job.row = chrome_relief_row;
  walk_bands(job);
}

void water_paper_rows(tfxrun& run) { chrome_relief(run, 1); }
void blizzard_rows(tfxrun& run) { chrome_relief(run, -1); }

}  // namespace

namespace {

constexpr std::array<uint8_t, 256> chrome_wave() {
  std::array<uint8_t, 256> t{};
  for (int32_t i = 0; i < 64; ++i) {
    t[size_t(i)] = uint8_t(4 * i);
    t[size_t(64 + i)] = uint8_t(255 - 4 * i);
    t[size_t(128 + i)] = uint8_t(4 * i);
    t[size_t(192 + i)] = uint8_t(255 - 4 * i);
  }
  return t;
}

}  // namespace

const std::array<uint8_t, 256> triangle_wave = chrome_wave();

void worker_chrome_texture(intptr_t n) { extras_worker<chrome_texture_rows>(n); }
void worker_water_paper(intptr_t n) { extras_worker<water_paper_rows>(n); }
void worker_blizzard(intptr_t n) { extras_worker<blizzard_rows>(n); }
