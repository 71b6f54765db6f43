// Lens, Twirl, Water ripples, Wave distort and Zig Zag: each output pixel mixes the four source
// pixels around a position given by a closed formula. All but Zig Zag read a snapshot taken before
// the first row is written, so their rows go to several threads; Zig Zag reads the layer itself, so
// rows it has written feed the rows below, on one thread.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/deform/deform_common.h"

namespace {

constexpr float warps_pi = std::numbers::pi_v<float>;

// The fraction rule of Twirl, Zig Zag and the Rotozoomer: an exact 0 becomes 0.4.
inline float warps_nonzero(float f) { return f == 0.0f ? 0.4f : f; }

}  // namespace

namespace {

struct tlens {
  const tdeformsnapshot* snap;
  int32_t x1, y1, x2, y2;
  float k, cx, cy, s;
};

void lens_row(const void* effect, int32_t y, uint8_t* out) {
  const tlens& l = *static_cast<const tlens*>(effect);
  const tdeformsnapshot& snap = *l.snap;
  for (int32_t x = l.x1; x <= l.x2; ++x) {
    const float dx = float(x - l.x1) - l.cx, dy = float(y - l.y1) - l.cy;
    const float d = std::min(2.0f * std::sqrt(dx * dx + dy * dy), l.s);
    const float f = ((l.s - d) * (l.s - d) / l.s) * l.k;
    const float sx = std::clamp(float(l.x1) + l.cx + 256.0f * dx / (f + 255.0f), float(l.x1), float(l.x2));
    const float sy = std::clamp(float(l.y1) + l.cy + 256.0f * dy / (f + 255.0f), float(l.y1), float(l.y2));
    const int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
    const int32_t i = ix - l.x1, j = iy - l.y1;
    const uint8_t* p00 = snap.at(i, j);
    const uint8_t* p01 = iy < l.y2 ? snap.at(i, j + 1) : p00;
    const uint8_t* p10 = ix < l.x2 ? snap.at(i + 1, j) : p00;
    const uint8_t* p11 = ix < l.x2 && iy < l.y2 ? snap.at(i + 1, j + 1) : p00;
    deform_mix(p00, p01, p10, p11, deform_fraction(sx, ix), deform_fraction(sy, iy), out + int64_t(x - l.x1) * 4);
  }
}

struct ttwirl {
  const tdeformsnapshot* snap;
  int32_t x1, y1, x2, y2, hw, hh;
  float k;
};

void twirl_row(const void* effect, int32_t y, uint8_t* out) {
  const ttwirl& w = *static_cast<const ttwirl*>(effect);
  const tdeformsnapshot& snap = *w.snap;
  for (int32_t x = w.x1; x <= w.x2; ++x) {
    const float dx = float(x - w.x1 - w.hw), dy = float(y - w.y1 - w.hh);
    const float t = std::sqrt(dx * dx + dy * dy) * w.k;
    const float c = std::cos(t), s = std::sin(t);
    const float sx = std::clamp(float(w.hw) + (c * dx - s * dy) + float(w.x1), float(w.x1), float(w.x2));
    const float sy = std::clamp(float(w.hh) + (c * dy + s * dx) + float(w.y1), float(w.y1), float(w.y2));
    const int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
    const int32_t i = ix - w.x1, j = iy - w.y1;
    const uint8_t* p00 = snap.at(i, j);
    const uint8_t* p01 = iy < w.y2 ? snap.at(i, j + 1) : p00;
    const uint8_t* p10 = ix < w.x2 ? snap.at(i + 1, j) : p00;
    const uint8_t* p11 = ix < w.x2 && iy < w.y2 ? snap.at(i + 1, j + 1) : p00;
    deform_mix(p00, p01, p10, p11, warps_nonzero(deform_fraction(sx, ix)), warps_nonzero(deform_fraction(sy, iy)),
               out + int64_t(x - w.x1) * 4);
  }
}

// The ripple's vertical offset at rounded distance i from the centre.
float water_ripples_offset(int32_t amplitude, int32_t frequency, int32_t i) {
  const float degrees = float(i - 1) * float(frequency);
  const float radians = degrees * (warps_pi / 180.0f);
  return float(amplitude) * std::sin(radians);
}

struct tripples {
  const tdeformsnapshot* snap;
  int32_t y1, w, h, amplitude, frequency;
};

void water_ripples_row(const void* effect, int32_t row, uint8_t* out) {
  const tripples& r = *static_cast<const tripples*>(effect);
  const tdeformsnapshot& snap = *r.snap;
  const int32_t y = row - r.y1, w = r.w, h = r.h;
  for (int32_t x = 0; x < w; ++x) {
    const double ax = std::abs(x - w / 2), ay = std::abs(y - h / 2);
    const int32_t d = deform_round(std::sqrt(ax * ax + ay * ay));
    const float s = float(y) + water_ripples_offset(r.amplitude, r.frequency, d);
    const int32_t iy = std::clamp(deform_trunc(s), 0, h - 1);
    uint8_t* o = out + int64_t(x) * 4;
    const uint8_t* p = snap.at(x, iy);
    if (iy > 0 && iy < h - 1) {
      const float fy = warps_nonzero(deform_fraction(s, iy));
      const uint8_t* q = snap.at(x, iy + 1);
      for (int32_t k = 0; k < 4; ++k) o[k] = round_byte(double(1.0f - fy) * p[k] + double(fy) * q[k]);
    } else {
      // Rows pushed beyond the top or bottom repeat the edge row.
      for (int32_t k = 0; k < 4; ++k) o[k] = p[k];
    }
  }
}

// The fraction rule of Wave distort: a negative fraction gets 1 added, an exact 0 becomes 0.5.
float wave_fraction(float v, int32_t truncated) {
  float f = deform_fraction(v, truncated);
  if (f < 0.0f) f += 1.0f;
  return f == 0.0f ? 0.5f : f;
}

const uint8_t wave_clear[4] = {255, 255, 255, 255};

struct twave {
  const tdeformsnapshot* snap;
  int32_t x1, y1, x2, y2, fx, ax, fy, ay, ox, oy;
  bool transparent;
};

void wave_distort_row(const void* effect, int32_t y, uint8_t* out) {
  const twave& v = *static_cast<const twave*>(effect);
  const int32_t x1 = v.x1, y1 = v.y1, x2 = v.x2, y2 = v.y2;
  auto at = [&](int32_t x, int32_t yy) { return v.snap->at(x - x1, yy - y1); };
  const float shift_x = float(v.ax) * float(std::sin(double(y + v.oy - 100) / v.fx));
  for (int32_t x = x1; x <= x2; ++x) {
    const float sx = float(x) - shift_x;
    const float sy = float(y) - float(v.ay) * float(std::cos(double(x + v.ox - 100) / v.fy));
    int32_t ix = deform_trunc(sx), iy = deform_trunc(sy);
    const float fx = wave_fraction(sx, ix), fy = wave_fraction(sy, iy);
    const uint8_t *p00, *p01, *p10, *p11;
    if (!v.transparent) {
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
    deform_mix(p00, p01, p10, p11, fx, fy, out + int64_t(x - x1) * 4);
  }
}

}  // namespace

void lens_rows(tfxrun& run) {
  const int32_t radius = int32_t(frame_option(run.api, 0, 10));
  const int32_t centre_x = int32_t(frame_option(run.api, 1, 50));
  const int32_t centre_y = int32_t(frame_option(run.api, 2, 50));
  tlens l{};
  l.k = float(radius) / 10.0f;
  l.cx = float(run.width) * float(centre_x) / 100.0f;
  l.cy = float(run.height) * float(centre_y) / 100.0f;
  // The centred square of the rectangle.
  tfxrun square = run;
  if (square.width < square.height) {
    square.y1 += square.height / 2 - square.width / 2;
    square.y2 = square.y1 + square.width - 1;
    square.height = square.width;
  }
  if (square.height < square.width) {
    square.x1 += square.width / 2 - square.height / 2;
    square.x2 = square.x1 + square.height - 1;
    square.width = square.height;
  }
  tdeformsnapshot snap(square, square.x1, square.y1, square.x2, square.y2);
  if (!snap) return;
  l.snap = &snap;
  l.x1 = square.x1, l.y1 = square.y1, l.x2 = square.x2, l.y2 = square.y2;
  l.s = float(square.width);
  deform_walk(square, &l, lens_row);
}

void twirl_rows(tfxrun& run) {
  const int32_t angle = int32_t(frame_option(run.api, 0, 180));
  const float a = warps_pi * float(angle) / 180.0f;
  ttwirl w{};
  w.hw = run.width / 2, w.hh = run.height / 2;
  const float ex = float(run.x2 - w.hw), ey = float(run.y2 - w.hh);
  const float rn = std::sqrt(ex * ex + ey * ey);
  // A rectangle whose far corner lies on the centre gives rn = 0: no twist instead of a NaN.
  w.k = rn > 0.0f ? a / rn : 0.0f;
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  w.snap = &snap;
  w.x1 = run.x1, w.y1 = run.y1, w.x2 = run.x2, w.y2 = run.y2;
  deform_walk(run, &w, twirl_row);
}

void water_ripples_rows(tfxrun& run) {
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  const tripples r{&snap, run.y1, run.width, run.height, int32_t(frame_option(run.api, 0, 6)),
                   int32_t(frame_option(run.api, 1, 50))};
  deform_walk(run, &r, water_ripples_row);
}

void wave_distort_rows(tfxrun& run) {
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  twave v{};
  v.snap = &snap;
  v.x1 = run.x1, v.y1 = run.y1, v.x2 = run.x2, v.y2 = run.y2;
  v.fx = int32_t(std::max<intptr_t>(1, frame_option(run.api, 0, 5)));
  v.ax = int32_t(frame_option(run.api, 1, 2));
  v.fy = int32_t(std::max<intptr_t>(1, frame_option(run.api, 2, 5)));
  v.ay = int32_t(frame_option(run.api, 3, 2));
  v.ox = int32_t(frame_option(run.api, 4, 100));
  v.oy = int32_t(frame_option(run.api, 5, 100));
  v.transparent = frame_option(run.api, 6, 1) == 2;
  deform_walk(run, &v, wave_distort_row);
}

namespace {

// Zig Zag's rows, each pixel mixed from four pixels that get(x, y, pixel) reads as the layer holds
// them then (rows above already written); after each row is put, written(y) is told.
template <class tget, class twritten>
void zigzag_walk(tfxrun& run, int32_t size, uint8_t* row, tget get, twritten written) {
  const int32_t x1 = run.x1, y1 = run.y1, x2 = run.x2, y2 = run.y2;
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
    run.api->layer_put_row(run.image, run.layer, x1, y, x2, row);
    written(y);
  }
}

}  // namespace

void zigzag_rows(tfxrun& run) {
  const int32_t size = int32_t(frame_option(run.api, 0, 5));
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  if (!row || !run.api->layer_get_pixel) return;
  // The pixels read lie within size + 1 rows of the row made: with the image unit's readers those
  // rows are read once each (again after the row is written), not pixel by pixel.
  const int64_t reach = std::abs(int64_t(size)) + 2;
  if (fx_plain_reads(run) && reach <= 1024) {
    tfxrowring rows(run, run.x1, run.x2, int32_t(2 * reach + 1));
    if (rows)
      zigzag_walk(
          run, size, row.get(),
          [&](int32_t x, int32_t y, uint8_t* p) { std::memcpy(p, rows.row(y) + int64_t(x - run.x1) * 4, 4); },
          [&](int32_t y) { rows.forget(y); });
    return;
  }
  zigzag_walk(
      run, size, row.get(),
      [&](int32_t x, int32_t y, uint8_t* p) { run.api->layer_get_pixel(run.image, run.layer, x, y, p); },
      [](int32_t) {});
}
