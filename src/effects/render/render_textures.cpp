// The render plug-in's procedural pictures: a chessboard of the two active colours, a grey sine
// interference pattern and Super Nova's star burst with coloured rays. Each computes a row from its
// position alone (the board and the nova also from the row's own pixels), so their rows are walked
// in bands over several threads.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/frame/plugin_helpers.h"
#include "effects/render/render_effects.h"
#include "os/rounding.h"

namespace {

struct tchessrun {
  int32_t sx, sy, t;
};

// Row y of the board: the cells of rows of sy and columns of sx from the rectangle's corner take the
// two active colours in turn, laid over the row's own pixels (a hidden pixel takes the colour).
void chessboard_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tchessrun& r = *static_cast<const tchessrun*>(t.job->effect);
  const int32_t b = (y - run.y1) / r.sy;
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* color = (b + i / r.sx) % 2 == 0 ? run.api->foreground : run.api->background;
    uint8_t* p = t.out + int64_t(i) * 4;
    std::memcpy(p, t.own + int64_t(i + 1) * 4, 4);
    if (p[3] == 255) {
      std::memcpy(p, color, 3);
      p[3] = 0;
    } else {
      blend_over(run.api, p, color[0], color[1], color[2], r.t);
    }
  }
}

// Each row reads and changes only its own pixels, so the rows are walked in bands over several
// threads.
void chessboard_rows(tfxrun& run) {
  const int32_t s = frame_preview_scale(run.api);
  tchessrun r{std::max<int32_t>(1, int32_t(frame_option(run.api, 0, 32)) / s),
              std::max<int32_t>(1, int32_t(frame_option(run.api, 1, 32)) / s),
              255 - percent_byte(int32_t(frame_option(run.api, 2, 100)))};
  trowbandjob job;
  job.run = &run;
  job.effect = &r;
  job.row = chessboard_row;
  walk_bands(job);
}

struct tsinerun {
  long double a;
  int32_t scale_x, scale_y;
};

void sine_plasma_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tsinerun& r = *static_cast<const tsinerun*>(t.job->effect);
  const long double ry = 63.5L * sinl((long double)(int64_t(y - run.y1) * r.scale_y)) + 127;
  for (int32_t i = 0; i < run.width; ++i) {
    const long double v = (63.5L * sinl((long double)(int64_t(i) * r.scale_x)) + ry) * r.a;
    const uint8_t b = uint8_t(int64_t(v) % 256);
    uint8_t* out = t.out + int64_t(i) * 4;
    out[0] = out[1] = out[2] = b;
    out[3] = 0;
  }
}

void sine_plasma_rows(tfxrun& run) {
  tsinerun r{(long double)frame_option(run.api, 0, 256) * 0.00390625L, int32_t(frame_option(run.api, 1, 74)),
             int32_t(frame_option(run.api, 2, 74))};
  trowbandjob job;
  job.run = &run;
  job.effect = &r;
  job.read_own = false;
  job.row = sine_plasma_row;
  walk_bands(job);
}

constexpr int32_t nova_ring_size = 4096;

struct tnovarun {
  int32_t cx, cy;
  long double k1, k2;
  uint8_t curve[256];
  int32_t (*ring)[3];
};

// The ring shaded from each ray colour to the next and, after the last ray, back to the first.
void nova_ring_ramp(int32_t (*ring)[3], int32_t rays, int32_t step) {
  int32_t p = 0;
  for (int32_t w = 1; w <= rays; ++w) {
    int32_t q = p + step;
    const int32_t* a = ring[std::min(p, nova_ring_size - 1)];
    const int32_t* b = nullptr;
    if (w == rays) {
      q = nova_ring_size - 1;
      b = ring[0];
    } else {
      b = ring[std::min(q, nova_ring_size - 1)];
    }
    const int32_t last = std::min(q, nova_ring_size - 1);
    if (p <= nova_ring_size - 1 && last >= p) {
      long double value[3], inc[3];
      const int32_t from[3] = {a[0], a[1], a[2]}, to[3] = {b[0], b[1], b[2]};
      for (int32_t c = 0; c < 3; ++c) {
        value[c] = from[c];
        inc[c] = (long double)(to[c] - from[c]) / (q - p + 1);
      }
      for (int32_t e = p; e <= last; ++e)
        for (int32_t c = 0; c < 3; ++c) {
          ring[e][c] = round_int(value[c]);
          value[c] += inc[c];
        }
    }
    p = q;
  }
}

void nova_row(tbandthread& t, int32_t y) {
  const tfxrun& run = *t.job->run;
  const tnovarun& r = *static_cast<const tnovarun*>(t.job->effect);
  for (int32_t i = 0; i < run.width; ++i) {
    const uint8_t* own = t.own + int64_t(i + 1) * 4;
    uint8_t* out = t.out + int64_t(i) * 4;
    std::memcpy(out, own, 4);
    long double dx = run.x1 + i - r.cx, dy = y - r.cy;
    if (dx == 0) dx = 0.1L;
    if (dy == 0) dy = 0.1L;
    const long double a = atanl(dy / dx) * 180 / 3.14159265358979323846264338327950288L;
    long double d = 0;
    if (dx > 0 && dy > 0) d = a;
    else if (dx > 0) d = 360 - std::fabs(a);
    else if (dy > 0) d = 180 - std::fabs(a);
    else d = 180 + a;
    const int32_t index = std::clamp(round_int(std::clamp(d * 2.8444L * 4, 0.0L, 4095.0L)), 0, 4095);
    const int32_t* c = r.ring[index];
    const long double e = dx * dx + dy * dy;
    const int32_t g = std::clamp(round_int(e / r.k1), 0, 220);
    int32_t h, s, v, cr, cg, cb;
    rgb_to_hsv255(c[0], c[1], c[2], h, s, v);
    hsv255_to_rgb(h, std::max(0, s - g), v, cr, cg, cb);
    const int32_t core = std::max(0, round_int(e / r.k2));
    uint8_t color[4] = {uint8_t(cr), uint8_t(cg), uint8_t(cb), 0};
    if (core < 256) blend_over(run.api, color, 255, 255, 255, core);
    blend_over(run.api, out, color[0], color[1], color[2], r.curve[g]);
  }
}

void super_nova_rows(tfxrun& run) {
  if (!run.api->composite_pixel) return;
  tnovarun r;
  const long double cxp = frame_option(run.api, 0, 75), cyp = frame_option(run.api, 1, 25);
  r.cx = run.x1 + round_int((long double)(run.x2 - run.x1) / 100 * cxp);
  r.cy = run.y1 + round_int((long double)(run.y2 - run.y1) / 100 * cyp);
  const int32_t rays = std::max<int32_t>(1, int32_t(frame_option(run.api, 2, 128)));
  const int32_t radius = int32_t(frame_option(run.api, 3, 50));
  int32_t color[3];
  option_color(run.api, 4, color, 132, 172, 192);
  const int32_t hue_range = int32_t(frame_option(run.api, 5, 0));
  nova_curve_table(r.curve);
  thostblock<int32_t> ring_block(run.api, int64_t(nova_ring_size) * 3);
  if (!ring_block) return;
  std::memset(ring_block.get(), 0, sizeof(int32_t) * 3 * nova_ring_size);
  r.ring = reinterpret_cast<int32_t(*)[3]>(ring_block.get());
  const int32_t step = round_int(4096.0L / rays);
  int32_t p = 0;
  for (int32_t w = 1; w <= rays; ++w) {
    int32_t h, s, v;
    rgb_to_hsv255(color[0], color[1], color[2], h, s, v);
    if (hue_range != 0) {
      h = h - hue_range / 2 + int32_t(frame_random(render_frame, uint32_t(hue_range)));
      if (h < 0) h += 256;
      else if (h > 255) h -= 256;
    }
    s = std::clamp(s - 25 + int32_t(frame_random(render_frame, 50)), 0, 255);
    v = std::clamp(v - 25 + int32_t(frame_random(render_frame, 50)), 0, 255);
    if (p <= nova_ring_size - 1) hsv255_to_rgb(h, s, v, r.ring[p][0], r.ring[p][1], r.ring[p][2]);
    p += step;
  }
  nova_ring_ramp(r.ring, rays, step);
  // A radius of at least 1 whatever the preview scale: the curve divides by it.
  const long double rad = std::max(1, radius / frame_preview_scale(run.api));
  r.k1 = rad * rad / 128;
  r.k2 = rad * rad / 512;
  trowbandjob job;
  job.run = &run;
  job.effect = &r;
  job.row = nova_row;
  job.uneven_rows = true;
  walk_bands(job);
}

}  // namespace

void render_chessboard(intptr_t n) { render_worker<chessboard_rows>(n); }
void render_sine_plasma(intptr_t n) { render_worker<sine_plasma_rows>(n); }
void render_super_nova(intptr_t n) { render_worker<super_nova_rows>(n); }
