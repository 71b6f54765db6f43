// The Rotozoomer: the rectangle turned and zoomed about its centre (moved by the centre offset),
// the angle varying across the picture by the chosen look, sampled from an endless tiling of the
// rectangle (every other tile mirrored on request) or from the rectangle alone in transparent
// white.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "effects/deform/deform_common.h"

namespace {

struct troto {
  const tdeformsnapshot* snap;
  int32_t w, h;
  bool mirror;
};

const uint8_t roto_clear[4] = {255, 255, 255, 255};

const uint8_t* roto_sample_standard(const troto& r, int32_t i, int32_t j) {
  if (i >= 0 && i < r.w && j >= 0 && j < r.h) return r.snap->at(i, j);
  return roto_clear;
}

const uint8_t* roto_sample_tiled(const troto& r, int32_t i, int32_t j) {
  bool mirror_x = false, mirror_y = false;
  if (r.mirror) {
    mirror_x = (i < 0 || i >= r.w) && (std::abs(i) / r.w) % 2 == 1;
    mirror_y = (j < 0 && (std::abs(j) / r.h) % 2 == 1) || (j >= r.h && (j / r.h) % 2 == 1);
  }
  // The remainder in 0..w - 1 (and 0..h - 1): what adding or taking w as often as needed gives.
  i %= r.w;
  if (i < 0) i += r.w;
  j %= r.h;
  if (j < 0) j += r.h;
  if (mirror_x) i = r.w - 1 - i;
  if (mirror_y) j = r.h - 1 - j;
  return r.snap->at(i, j);
}

// The fraction rule: a negative fraction gets 1 added, an exact 0 becomes 0.4.
float roto_fraction(float v, int32_t truncated) {
  float f = deform_fraction(v, truncated);
  if (f < 0.0f) f += 1.0f;
  return f == 0.0f ? 0.4f : f;
}

struct trotorun {
  troto r;
  bool tiled;
  int32_t look, x1, y1, hw, hh, centre_x, centre_y, width;
  float a, s0, c0, z;
  const float* column_sines;  // looks 3 to 5: s of each column, which depends on the column alone
};

// The plain row, kept as the reference of rotozoomer_row (rotozoomer_plain runs it).
void rotozoomer_row_plain(const void* effect, int32_t y, uint8_t* out) {
  const trotorun& q = *static_cast<const trotorun*>(effect);
  constexpr double pi = std::numbers::pi;
  auto sample = q.tiled ? roto_sample_tiled : roto_sample_standard;
  const float a = q.a;
  const float yr = float(y - q.y1 - q.hh + q.centre_y);
  for (int32_t i = 0; i < q.width; ++i) {
    const float xr = float(i - q.hw + q.centre_x);
    float s = q.s0, c = q.c0;
    switch (q.look) {
      case 2:
        s = float(std::sin(pi / 180.0 * double(yr / 4.0f)) + std::sin(double(-a)));
        c = float(std::sin(pi / 180.0 * double(yr / 2.0f)) + std::cos(double(-a)));
        break;
      case 3:
        s = float(std::sin(double(xr * -a / 10.0f)));
        c = float(std::cos(double(yr * -a / 10.0f)));
        break;
      case 4:
        s = float(std::sin(pi / 180.0 * xr - a));
        c = float(std::cos(pi / 180.0 * yr - a));
        break;
      case 5:
        s = float(std::sin(-a + pi * xr / 720.0));
        c = float(std::cos(-a + pi * yr / 720.0));
        break;
      default:
        break;
    }
    const float u = float(q.hw) + q.z * (c * xr - s * yr);
    const float v = float(q.hh) + q.z * (c * yr + s * xr);
    const int32_t iu = deform_trunc(u), iv = deform_trunc(v);
    deform_mix(sample(q.r, iu, iv), sample(q.r, iu, iv + 1), sample(q.r, iu + 1, iv), sample(q.r, iu + 1, iv + 1),
               roto_fraction(u, iu), roto_fraction(v, iv), out + int64_t(i) * 4);
  }
}

// The looks' sine and cosine terms, written as the plain row writes them: s of look 2 and every c
// depend on the row alone, s of looks 3 to 5 on the column alone.
float roto_row_sine(const trotorun& q, float yr) {
  constexpr double pi = std::numbers::pi;
  return q.look == 2 ? float(std::sin(pi / 180.0 * double(yr / 4.0f)) + std::sin(double(-q.a))) : q.s0;
}

float roto_row_cosine(const trotorun& q, float yr) {
  constexpr double pi = std::numbers::pi;
  const float a = q.a;
  switch (q.look) {
    case 2: return float(std::sin(pi / 180.0 * double(yr / 2.0f)) + std::cos(double(-a)));
    case 3: return float(std::cos(double(yr * -a / 10.0f)));
    case 4: return float(std::cos(pi / 180.0 * yr - a));
    case 5: return float(std::cos(-a + pi * yr / 720.0));
    default: return q.c0;
  }
}

float roto_column_sine(const trotorun& q, float xr) {
  constexpr double pi = std::numbers::pi;
  const float a = q.a;
  switch (q.look) {
    case 3: return float(std::sin(double(xr * -a / 10.0f)));
    case 4: return float(std::sin(pi / 180.0 * xr - a));
    case 5: return float(std::sin(-a + pi * xr / 720.0));
    default: return q.s0;
  }
}

// Column i of an endless tiling of n columns (or rows), every other tile turned round when mirror is
// set: what the tiled sampler makes of i, without a division inside the rectangle.
inline int32_t roto_tile(int32_t i, int32_t n, bool mirror) {
  if (i >= 0 && i < n) return i;
  const bool turned = mirror && (std::abs(i) / n) % 2 == 1;
  i %= n;
  if (i < 0) i += n;
  return turned ? n - 1 - i : i;
}

// The row: the angle terms taken per row or from the column table, each position brought into its
// tile once for both of its neighbours, and the four samples mixed without a call per sample.
void rotozoomer_row(const void* effect, int32_t y, uint8_t* out) {
  const trotorun& q = *static_cast<const trotorun*>(effect);
  const float yr = float(y - q.y1 - q.hh + q.centre_y);
  const float row_s = roto_row_sine(q, yr), c = roto_row_cosine(q, yr);
  const int32_t w = q.r.w, h = q.r.h;
  const bool mirror = q.r.mirror;
  for (int32_t i = 0; i < q.width; ++i) {
    const float xr = float(i - q.hw + q.centre_x);
    const float s = q.column_sines ? q.column_sines[i] : row_s;
    const float u = float(q.hw) + q.z * (c * xr - s * yr);
    const float v = float(q.hh) + q.z * (c * yr + s * xr);
    const int32_t iu = deform_trunc(u), iv = deform_trunc(v);
    const uint8_t *p00, *p01, *p10, *p11;
    if (q.tiled) {
      const int32_t x0 = roto_tile(iu, w, mirror), x1 = roto_tile(iu + 1, w, mirror);
      const uint8_t* row0 = q.r.snap->at(0, roto_tile(iv, h, mirror));
      const uint8_t* row1 = q.r.snap->at(0, roto_tile(iv + 1, h, mirror));
      p00 = row0 + int64_t(x0) * 4, p01 = row1 + int64_t(x0) * 4, p10 = row0 + int64_t(x1) * 4, p11 = row1 + int64_t(x1) * 4;
    } else {
      p00 = roto_sample_standard(q.r, iu, iv), p01 = roto_sample_standard(q.r, iu, iv + 1);
      p10 = roto_sample_standard(q.r, iu + 1, iv), p11 = roto_sample_standard(q.r, iu + 1, iv + 1);
    }
    deform_mix(p00, p01, p10, p11, roto_fraction(u, iu), roto_fraction(v, iv), out + int64_t(i) * 4);
  }
}

}  // namespace

bool rotozoomer_plain = false;

void rotozoomer_rows(tfxrun& run) {
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  trotorun q{};
  const int32_t angle = int32_t(frame_option(run.api, 0, 45));
  const int32_t distance = int32_t(frame_option(run.api, 1, 0));
  q.tiled = frame_option(run.api, 2, 1) == 1;
  q.look = int32_t(frame_option(run.api, 3, 1));
  q.centre_x = int32_t(frame_option(run.api, 4, 0));
  q.centre_y = int32_t(frame_option(run.api, 5, 0));
  q.r = troto{&snap, run.width, run.height, frame_option(run.api, 6, 0) == 1};
  q.a = float(angle) * float(std::numbers::pi / 180.0);
  q.s0 = float(std::sin(double(-q.a)));
  q.c0 = float(std::cos(double(-q.a)));
  q.z = 1.0f + float(distance) / 10.0f;
  q.hw = run.width / 2, q.hh = run.height / 2;
  q.x1 = run.x1, q.y1 = run.y1, q.width = run.width;
  const bool by_column = q.look >= 3 && q.look <= 5;
  thostblock<float> sines(run.api, by_column ? run.width : 0);
  if (by_column && !sines) return;
  for (int32_t i = 0; sines && i < run.width; ++i) sines[i] = roto_column_sine(q, float(i - q.hw + q.centre_x));
  q.column_sines = sines.get();
  deform_walk(run, &q, rotozoomer_plain ? rotozoomer_row_plain : rotozoomer_row);
}
