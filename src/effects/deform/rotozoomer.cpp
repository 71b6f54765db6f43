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

}  // namespace

void rotozoomer_rows(tfxrun& run) {
  const int32_t angle = int32_t(frame_option(run.api, 0, 45));
  const int32_t distance = int32_t(frame_option(run.api, 1, 0));
  const bool tiled = frame_option(run.api, 2, 1) == 1;
  const int32_t look = int32_t(frame_option(run.api, 3, 1));
  const int32_t centre_x = int32_t(frame_option(run.api, 4, 0));
  const int32_t centre_y = int32_t(frame_option(run.api, 5, 0));
  const bool mirror = frame_option(run.api, 6, 0) == 1;
  constexpr double pi = std::numbers::pi;
  const float a = float(angle) * float(pi / 180.0);
  const float s0 = float(std::sin(double(-a))), c0 = float(std::cos(double(-a)));
  const float z = 1.0f + float(distance) / 10.0f;
  const int32_t hw = run.width / 2, hh = run.height / 2;
  thostblock<uint8_t> row(run.api, int64_t(run.width) * 4);
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!row || !snap) return;
  const troto r{&snap, run.width, run.height, mirror};
  auto sample = tiled ? roto_sample_tiled : roto_sample_standard;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (deform_step(run, y - run.y1, run.y2 - run.y1)) return;
    const float yr = float(y - run.y1 - hh + centre_y);
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      const float xr = float(x - run.x1 - hw + centre_x);
      float s = s0, c = c0;
      switch (look) {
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
      const float u = float(hw) + z * (c * xr - s * yr);
      const float v = float(hh) + z * (c * yr + s * xr);
      const int32_t iu = deform_trunc(u), iv = deform_trunc(v);
      deform_mix(sample(r, iu, iv), sample(r, iu, iv + 1), sample(r, iu + 1, iv), sample(r, iu + 1, iv + 1),
                 roto_fraction(u, iu), roto_fraction(v, iv), &row[int64_t(x - run.x1) * 4]);
    }
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row.get());
  }
}
