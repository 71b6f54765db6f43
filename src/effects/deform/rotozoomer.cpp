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
};

void rotozoomer_row(const void* effect, int32_t y, uint8_t* out) {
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

}  // namespace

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
  deform_walk(run, &q, rotozoomer_row);
}
