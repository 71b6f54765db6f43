// The relief effects of the special plug-in: Bump mapping lights the layer with a spot displaced by
// the local brightness gradient; Emboss and Emboss monochrome shift each pixel by its difference to
// the upper-left neighbour. Every row reads only rows no other row has changed yet (Bump mapping
// the row below, the embosses the row above, each walking away from it), so bands keep the row
// across their edge and go to several threads.
#include <algorithm>
#include <cmath>

#include "effects/extras/extras_effects.h"
#include "os/rounding.h"

namespace {

struct tbumprun {
  int32_t hw, hh;         // half the rectangle's width and height
  int32_t ly;             // the light's row
  long double spread;     // z = Size / 100
  const int32_t* spot_x;  // per column of the rectangle: round((x - lx) z)
  const uint8_t* levels;  // the light level at (u - hw, v - hh), each in -128..128
};

constexpr int32_t bump_reach = 128;
constexpr int32_t bump_side = 2 * bump_reach + 1;

void bump_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tbumprun& b = *static_cast<const tbumprun*>(t.job->effect);
  const int32_t sy = round_int((long double)(y - b.ly) * b.spread);
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* c = t.own + int64_t(i + 1) * 4;
    const uint8_t* cr = c + 4;
    const uint8_t* cd = t.neighbour + int64_t(i + 1) * 4;
    const int32_t bc = extras_brightness(c);
    const int32_t gx = extras_brightness(cr) - bc, gy = extras_brightness(cd) - bc;
    const int32_t u = std::clamp(gx - b.spot_x[i] + b.hw, 0, run.width - 1);
    const int32_t v = std::clamp(gy - sy + b.hh, 0, run.height - 1);
    const int32_t du = u - b.hw, dv = v - b.hh;
    int32_t level = 0;
    if (du >= -bump_reach && du <= bump_reach && dv >= -bump_reach && dv <= bump_reach)
      level = b.levels[(dv + bump_reach) * bump_side + du + bump_reach];
    const int32_t o = level - 128;
    uint8_t* out = t.out + int64_t(i) * 4;
    for (int32_t k = 0; k < 3; ++k) out[k] = extras_clamp(c[k] + o);
    out[3] = c[3];
  }
}

void bump_rows(tfxrun& run) {
  const tpluginapi* api = run.api;
  const int32_t light_x = int32_t(frame_option(api, 0, 50)), light_y = int32_t(frame_option(api, 1, 50));
  const long double strength = (long double)frame_option(api, 2, 100) / 100.0L;
  tbumprun b{};
  b.hw = run.width / 2;
  b.hh = run.height / 2;
  const float across = float((long double)(run.x2 - run.x1) / 100.0L);
  const float down = float((long double)(run.y2 - run.y1) / 100.0L);
  const int32_t lx = run.x1 + round_int((long double)light_x * across);
  b.ly = run.y1 + round_int((long double)light_y * down);
  b.spread = (long double)frame_option(api, 3, 100) / 100.0L;
  thostblock<int32_t> spot_x(api, run.width);
  thostblock<uint8_t> levels(api, bump_side * bump_side);
  if (!spot_x || !levels) return;
  for (int32_t i = 0; i < run.width; ++i) spot_x[i] = round_int((long double)(run.x1 + i - lx) * b.spread);
  for (int32_t dv = -bump_reach; dv <= bump_reach; ++dv)
    for (int32_t du = -bump_reach; du <= bump_reach; ++du) {
      const double a = double(du) / 128.0, c = double(dv) / 128.0;
      const double q = std::max(0.0, 1.0 - std::sqrt(a * a + c * c));
      const int32_t level = round_int(255.0L * (long double)q * strength);
      levels[(dv + bump_reach) * bump_side + du + bump_reach] = uint8_t(std::min(level, 255));
    }
  b.spot_x = spot_x.get();
  b.levels = levels.get();
  trowbandjob job;
  job.run = &run;
  job.effect = &b;
  job.order = 1;
  job.neighbour = 1;
  job.own_to = 1;
  job.own_pixels = job.neighbour_pixels = true;
  job.row = bump_row;
  walk_bands(job);
}

// Emboss: each channel moved by the mean difference to the upper-left neighbour (the leftmost
// column is its own neighbour).
void emboss_row(tbandthread& t, int32_t) {
  const tfxrun& run = *t.job->run;
  for (int32_t j = run.width - 1; j >= 0; --j) {
    const uint8_t* c = t.own + int64_t(j + 1) * 4;
    const uint8_t* n = j == 0 ? c : t.neighbour + int64_t(j) * 4;
    int32_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) sum += extras_clamp(c[k] - n[k] + 127);
    const int32_t v = sum / 3 - 128;
    uint8_t* out = t.out + int64_t(j) * 4;
    for (int32_t k = 0; k < 3; ++k) out[k] = extras_clamp(c[k] + v);
    out[3] = c[3];
  }
}

void emboss_mono_row(tbandthread& t, int32_t) {
  const tfxrun& run = *t.job->run;
  for (int32_t j = run.width - 1; j >= 0; --j) {
    const uint8_t* c = t.own + int64_t(j + 1) * 4;
    const uint8_t* n = j == 0 ? c : t.neighbour + int64_t(j) * 4;
    uint8_t* out = t.out + int64_t(j) * 4;
    for (int32_t k = 0; k < 3; ++k) out[k] = uint8_t(255 - extras_clamp(c[k] - n[k] + 127));
    out[3] = c[3];
  }
}

// Rows from the bottom up, each against the unchanged row above it.
void emboss_walk(tfxrun& run, void (*row)(tbandthread&, int32_t)) {
  trowbandjob job;
  job.run = &run;
  job.order = -1;
  job.neighbour = -1;
  job.row = row;
  walk_bands(job);
}

void emboss_rows(tfxrun& run) { emboss_walk(run, emboss_row); }
void emboss_mono_rows(tfxrun& run) { emboss_walk(run, emboss_mono_row); }

}  // namespace

void worker_bump_mapping(intptr_t n) { extras_worker<bump_rows>(n); }
void worker_emboss(intptr_t n) { extras_worker<emboss_rows>(n); }
void worker_emboss_mono(intptr_t n) { extras_worker<emboss_mono_rows>(n); }
