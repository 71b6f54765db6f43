// Lens, Twirl, Water ripples, Wave distort and Zig Zag: each output pixel mixes the four source
// pixels around a position given by a closed formula. All but Zig Zag read a snapshot taken before
// the first row is written; Zig Zag reads the layer itself, so rows it has written feed the rows
// below.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/deform/deform_common.h"

namespace {

constexpr float warps_pi = std::numbers::pi_v<float>;

// The fraction rule of Twirl, Zig Zag and the Rotozoomer: an exact 0 becomes 0.4.
inline float warps_nonzero(float f) { return f == 0.0f ? 0.4f : f; }

}  // namespace

void lens_rows(tfxrun& run) {
  const int32_t radius = int32_t(frame_option(run.api, 0, 10));
  const int32_t centre_x = int32_t(frame_option(run.api, 1, 50));
  const int32_t centre_y = int32_t(frame_option(run.api, 2, 50));
  const float k = float(radius) / 10.0f;
  const float cx = float(run.width) * float(centre_x) / 100.0f;
  const float cy = float(run.height) * float(centre_y) / 100.0f;
  // The centred square of the rectangle.
  int32_t x1 = run.x1, y1 = run.y1, x2 = run.x2, y2 = run.y2;
  int32_t w = run.width, h = run.height;
  if (w < h) {
    y1 += h / 2 - w / 2;
    y2 = y1 + w - 1;
    h = w;
  }
  if (h < w) {
    x1 += w / 2 - h / 2;
    x2 = x1 + h - 1;
    w = h;
  }
  const int32_t side = w;
  thostblock<uint8_t> row(run.api, int64_t(side) * 4);
  tdeformsnapshot snap(run, x1, y1, x2, y2);
  if (!row || !snap) return;
  const float s = float(side);
  for (int32_t y = y1; y <= y2; ++y) {
    if (deform_step(run, y - y1, y2 - y1)) return;
    for (int32_t x = x1; x <= x2; ++x) {
      const float dx = float(x - x1) - cx, dy = float(y - y1) - cy;
      const float d = std::min(2.0f * std::sqrt(dx * dx + dy * dy), s);
      const float f = ((s - d) * (s - d) / s) * k;
      const float sx = std::clamp(float(x1) + cx + 256.0f * dx / (f + 255.0f), float(x1), float(x2));
      const float sy = std::clamp(float(y1) + cy + 256.0f * dy / (f + 255.0f), float(y1), float(y2));
      const int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
      const uint8_t* p00 = snap.at(ix - x1, iy - y1);
      const uint8_t* p01 = iy < y2 ? snap.at(ix - x1, iy + 1 - y1) : p00;
      const uint8_t* p10 = ix < x2 ? snap.at(ix + 1 - x1, iy - y1) : p00;
      const uint8_t* p11 = ix < x2 && iy < y2 ? snap.at(ix + 1 - x1, iy + 1 - y1) : p00;
      deform_mix(p00, p01, p10, p11, deform_fraction(sx, ix), deform_fraction(sy, iy), &row[int64_t(x - x1) * 4]);
    }
    run.api->layer_put_row(run.image, run.layer, x1, y, x2, row.get());
  }
}

void twirl_rows(tfxrun& run) {
  const int32_t angle = int32_t(frame_option(run.api, 0, 180));
  const float a = warps_pi * float(angle) / 180.0f;
  const int32_t hw = run.width / 2, hh = run.height / 2;
  const float ex = float(run.x2 - hw), ey = float(run.y2 - hh);
  const float rn = std::sqrt(ex * ex + ey * ey);
  // A rectangle whose far corner lies on the centre gives rn = 0: no twist instead of a NaN.
  const float k = rn > 0.0f ? a / rn : 0.0f;
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!row || !snap) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (deform_step(run, y - run.y1, run.y2 - run.y1)) return;
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      const float dx = float(x - run.x1 - hw), dy = float(y - run.y1 - hh);
      const float t = std::sqrt(dx * dx + dy * dy) * k;
      const float c = std::cos(t), s = std::sin(t);
      const float sx = std::clamp(float(hw) + (c * dx - s * dy) + float(run.x1), float(run.x1), float(run.x2));
      const float sy = std::clamp(float(hh) + (c * dy + s * dx) + float(run.y1), float(run.y1), float(run.y2));
      const int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
      const int32_t i = ix - run.x1, j = iy - run.y1;
      const uint8_t* p00 = snap.at(i, j);
      const uint8_t* p01 = iy < run.y2 ? snap.at(i, j + 1) : p00;
      const uint8_t* p10 = ix < run.x2 ? snap.at(i + 1, j) : p00;
      const uint8_t* p11 = ix < run.x2 && iy < run.y2 ? snap.at(i + 1, j + 1) : p00;
      deform_mix(p00, p01, p10, p11, warps_nonzero(deform_fraction(sx, ix)), warps_nonzero(deform_fraction(sy, iy)),
                 &row[int64_t(x - run.x1) * 4]);
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}

// The ripple's vertical offset at rounded distance i from the centre.
static float water_ripples_offset(int32_t amplitude, int32_t frequency, int32_t i) {
  const float degrees = float(i - 1) * float(frequency);
  const float radians = degrees * (warps_pi / 180.0f);
  return float(amplitude) * std::sin(radians);
}

void water_ripples_rows(tfxrun& run) {
  const int32_t amplitude = int32_t(frame_option(run.api, 0, 6));
  const int32_t frequency = int32_t(frame_option(run.api, 1, 50));
  const int32_t w = run.width, h = run.height;
  thostblock<uint8_t> row(run.api, int64_t(w) * 4);
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!row || !snap) return;
  for (int32_t y = 0; y < h; ++y) {
    if (deform_step(run, y, h - 1)) return;
    for (int32_t x = 0; x < w; ++x) {
      const double ax = std::abs(x - w / 2), ay = std::abs(y - h / 2);
      const int32_t r = deform_round(std::sqrt(ax * ax + ay * ay));
      const float s = float(y) + water_ripples_offset(amplitude, frequency, r);
      const int32_t iy = std::clamp(deform_trunc(s), 0, h - 1);
      uint8_t* out = &row[int64_t(x) * 4];
      const uint8_t* p = snap.at(x, iy);
      if (iy > 0 && iy < h - 1) {
        const float fy = warps_nonzero(deform_fraction(s, iy));
        const uint8_t* q = snap.at(x, iy + 1);
        for (int32_t k = 0; k < 4; ++k) out[k] = round_byte(double(1.0f - fy) * p[k] + double(fy) * q[k]);
      } else {
        // Rows pushed beyond the top or bottom repeat the edge row.
        for (int32_t k = 0; k < 4; ++k) out[k] = p[k];
      }
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, run.y1 + y, run.x2, row.get());
  }
}

// The fraction rule of Wave distort: a negative fraction gets 1 added, an exact 0 becomes 0.5.
static inline float wave_fraction(float v, int32_t truncated) {
  float f = deform_fraction(v, truncated);
  if (f < 0.0f) f += 1.0f;
  return f == 0.0f ? 0.5f : f;
}

void wave_distort_rows(tfxrun& run) {
  const int32_t fx_ = int32_t(std::max<intptr_t>(1, frame_option(run.api, 0, 5)));
  const int32_t ax = int32_t(frame_option(run.api, 1, 2));
  const int32_t fy_ = int32_t(std::max<intptr_t>(1, frame_option(run.api, 2, 5)));
  const int32_t ay = int32_t(frame_option(run.api, 3, 2));
  const int32_t ox = int32_t(frame_option(run.api, 4, 100));
  const int32_t oy = int32_t(frame_option(run.api, 5, 100));
  const bool transparent = frame_option(run.api, 6, 1) == 2;
  static const uint8_t wave_clear[4] = {255, 255, 255, 255};
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!row || !snap) return;
  const int32_t x1 = run.x1, y1 = run.y1, x2 = run.x2, y2 = run.y2;
  auto at = [&](int32_t x, int32_t y) { return snap.at(x - x1, y - y1); };
  for (int32_t y = y1; y <= y2; ++y) {
    if (deform_step(run, y - y1, y2 - y1)) return;
    const float shift_x = float(ax) * float(std::sin(double(y + oy - 100) / fx_));
    for (int32_t x = x1; x <= x2; ++x) {
      const float sx = float(x) - shift_x;
      const float sy = float(y) - float(ay) * float(std::cos(double(x + ox - 100) / fy_));
      int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
      const float fx = wave_fraction(sx, ix), fy = wave_fraction(sy, iy);
      const uint8_t *p00, *p01, *p10, *p11;
      if (!transparent) {
        ix = std::clamp(ix, x1, x2);
        iy = std::clamp(iy, y1, y2);
        p00 = at(ix, iy);
        p01 = iy < y2 ? at(ix, iy + 1) : p00;
        p10 = ix < x2 ? at(ix + 1, iy) : p00;
        p11 = ix < x2 && iy < y2 ? at(ix + 1, iy + 1) : p00;
      } else {
        const bool inside_x = ix >= x1 && ix <= x2, inside_y = iy >= y1 && iy <= y2;
        const bool inner_x = ix > x1 && ix < x2, inner_y = iy > y1 && iy < y2;
        p00 = inside_x && inside_y ? at(ix, iy) : wave_clear;
        p01 = inside_x && inner_y ? at(ix, iy + 1) : p00;
        p10 = inner_x && inside_y ? at(ix + 1, iy) : p00;
        p11 = inner_x && inner_y ? at(ix + 1, iy + 1) : p00;
      }
      deform_mix(p00, p01, p10, p11, fx, fy, &row[int64_t(x - x1) * 4]);
    }
    run.api->layer_put_row(run.image, run.layer, x1, y, x2, row.get());
  }
}

void zigzag_rows(tfxrun& run) {
  const int32_t size = int32_t(frame_option(run.api, 0, 5));
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  if (!row || !run.api->layer_get_pixel) return;
  const int32_t x1 = run.x1, y1 = run.y1, x2 = run.x2, y2 = run.y2;
  auto get = [&](int32_t x, int32_t y, uint8_t* p) { run.api->layer_get_pixel(run.image, run.layer, x, y, p); };
  for (int32_t y = y1; y <= y2; ++y) {
    if (deform_step(run, y - y1, y2 - y1)) return;
    const float shift_x = float(size) * float(std::sin(std::numbers::pi + y));
    for (int32_t x = x1; x <= x2; ++x) {
      const float sx = std::clamp(float(x) - shift_x, float(x1), float(x2));
      const float sy =
          std::clamp(float(y) - float(size) * float(std::sin(std::numbers::pi + x)), float(y1), float(y2));
      const int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
      uint8_t p00[4], p01[4], p10[4], p11[4];
      get(ix, iy, p00);
      if (iy < y2) get(ix, iy + 1, p01); else std::copy(p00, p00 + 4, p01);
      if (ix < x2) get(ix + 1, iy, p10); else std::copy(p00, p00 + 4, p10);
      if (ix < x2 && iy < y2) get(ix + 1, iy + 1, p11); else std::copy(p00, p00 + 4, p11);
      deform_mix(p00, p01, p10, p11, warps_nonzero(deform_fraction(sx, ix)), warps_nonzero(deform_fraction(sy, iy)),
                 &row[int64_t(x - x1) * 4]);
    }
    run.api->layer_put_row(run.image, run.layer, x1, y, x2, row.get());
  }
}
