// Wind, Blinds and Radial pixelate: the deformations that move whole pixels without mixing a
// neighbourhood. Wind lays fading streaks leftward from random pixels, Blinds turns each line
// round by a rising and falling amount and lightens or darkens it, Radial pixelate takes each
// pixel from the quantised angle and radius of its cell in a polar grid.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/deform/deform_common.h"

namespace {

// Wind's rows: at random pixels a streak of power + 1 pixels leftward, each laid over by the
// starting pixel ever more transparently. get and put read and write one pixel of row y; row(y,
// begin) is told as a row begins (begin true) and ends.
template <class tget, class tput, class trow>
void wind_walk(tfxrun& run, int32_t power, tget get, tput put, trow row) {
  const int32_t frequency = int32_t(frame_option(run.api, 1, 6));
  const uint32_t n = uint32_t(std::max(1, 101 - 10 * frequency));
  const int32_t step = 256 / power;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (deform_step(run, y - run.y1, run.y2 - run.y1)) return;
    row(y, true);
    for (int32_t x = run.x1; x <= run.x2; ++x) {
      if (frame_random(deform_frame, n) != 0) continue;
      uint8_t c[4];
      get(x, y, c);
      int32_t t = 0;
      for (int32_t xs = x; xs >= x - power; --xs) {
        uint8_t q[4];
        get(xs, y, q);
        int32_t r = 0, g = 0, b = 0, tr = 0;
        run.api->composite_pixel(q[0], q[1], q[2], q[3], c[0], c[1], c[2], t, &r, &g, &b, &tr);
        const uint8_t out[4] = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(tr)};
        put(xs, y, out);
        t = std::min(t + step, 255);
      }
    }
    row(y, false);
  }
}

}  // namespace

void wind_rows(tfxrun& run) {
  const int32_t power = int32_t(std::max<intptr_t>(1, frame_option(run.api, 0, 10)));
  tpluginapi* api = run.api;
  if (!api->layer_get_pixel || !api->layer_put_pixel || !api->composite_pixel) return;
  // A streak stays on its row: with plain pixels the row (and the power pixels left of the
  // rectangle it may reach) is read once, changed in memory and put once.
  const int32_t from = int32_t(std::max<int64_t>(int64_t(run.x1) - power, INT32_MIN));
  const int64_t span = int64_t(run.x2) - from + 1;
  if (fx_plain_pixels(run) && span <= 65536) {
    thostblock<uint8_t> line(api, span * 4);
    if (!line) return;
    wind_walk(
        run, power, [&](int32_t x, int32_t, uint8_t* p) { std::memcpy(p, &line[int64_t(x - from) * 4], 4); },
        [&](int32_t x, int32_t y, const uint8_t* p) {
          if (fx_on_layer(run, x, y)) std::memcpy(&line[int64_t(x - from) * 4], p, 4);
        },
        [&](int32_t y, bool begin) {
          if (begin) read_pixels(run, from, run.x2, y, line.get());
          else api->layer_put_row(run.image, run.layer, from, y, run.x2, line.get());
        });
    return;
  }
  wind_walk(
      run, power, [&](int32_t x, int32_t y, uint8_t* p) { api->layer_get_pixel(run.image, run.layer, x, y, p); },
      [&](int32_t x, int32_t y, const uint8_t* p) { api->layer_put_pixel(run.image, run.layer, x, y, p); },
      [](int32_t, bool) {});
}

// Turns the line s places toward its end, then adds b to red, green and blue.
void blinds_shift_line(uint8_t* line, int32_t length, int32_t s, int32_t b) {
  if (length > 0) std::rotate(line, line + int64_t(length - s % length) % length * 4, line + int64_t(length) * 4);
  for (int32_t i = 0; i < length; ++i)
    for (int32_t k = 0; k < 3; ++k) line[int64_t(i) * 4 + k] = uint8_t(std::clamp(line[int64_t(i) * 4 + k] + b, 0, 255));
}

namespace {

// Vertical blinds with plain pixels: the columns go in strips of blinds_strip, each strip's rows
// read once, its columns turned in memory in the effect's order, and its rows put once; a stop puts
// the columns done before it. Without memory for a strip nothing is done.
constexpr int32_t blinds_strip = 64;

struct tblindsstate {
  int32_t width, phase, s, b;
  // The amounts of the next line, then the state moved on.
  void next() {
    if (phase == 1) {
      if (++s >= width) phase = 2, b = -b;
    } else {
      if (--s < 2) phase = 1, b = -b;
    }
  }
};

void blinds_columns_in_strips(tfxrun& run, tblindsstate& state, uint8_t* line) {
  const int32_t length = run.height;
  thostblock<uint8_t> strip(run.api, int64_t(blinds_strip) * length * 4);
  if (!strip) return;
  const int64_t stride = int64_t(blinds_strip) * 4;
  // Columns first .. last of the strip that starts at first.
  const auto put = [&](int32_t first, int32_t last) {
    for (int32_t y = 0; first <= last && y < length; ++y)
      run.api->layer_put_row(run.image, run.layer, first, run.y1 + y, last, &strip[y * stride]);
  };
  for (int32_t first = run.x1; first <= run.x2; first += blinds_strip) {
    const int32_t last = int32_t(std::min<int64_t>(int64_t(first) + blinds_strip - 1, run.x2));
    for (int32_t y = 0; y < length; ++y) read_pixels(run, first, last, run.y1 + y, &strip[y * stride]);
    for (int32_t at = first; at <= last; ++at) {
      if (deform_step(run, at - run.x1, run.x2 - run.x1)) return put(first, at - 1);
      uint8_t* column = &strip[int64_t(at - first) * 4];
      for (int32_t y = 0; y < length; ++y) std::memcpy(&line[int64_t(y) * 4], column + y * stride, 4);
      blinds_shift_line(line, length, state.s, state.b);
      for (int32_t y = 0; y < length; ++y) std::memcpy(column + y * stride, &line[int64_t(y) * 4], 4);
      state.next();
    }
    put(first, last);
  }
}

}  // namespace

void blinds_rows(tfxrun& run) {
  const int32_t width = int32_t(frame_option(run.api, 0, 16));
  const int32_t hilight = int32_t(frame_option(run.api, 1, 16));
  const bool vertical = frame_option(run.api, 2, 1) == 1;
  tpluginapi* api = run.api;
  if (vertical && (!api->layer_get_pixel || !api->layer_put_pixel)) return;
  const int32_t length = vertical ? run.height : run.width;
  thostblock<uint8_t> line(api, int64_t(length) * 4);
  if (!line) return;
  tblindsstate state{width, 1, 0, hilight};
  if (vertical && fx_plain_pixels(run)) return blinds_columns_in_strips(run, state, line.get());
  const int32_t first = vertical ? run.x1 : run.y1, last = vertical ? run.x2 : run.y2;
  for (int32_t at = first; at <= last; ++at) {
    if (deform_step(run, at - first, last - first)) return;
    if (vertical) {
      for (int32_t y = run.y1; y <= run.y2; ++y) api->layer_get_pixel(run.image, run.layer, at, y, &line[int64_t(y - run.y1) * 4]);
      blinds_shift_line(line.get(), length, state.s, state.b);
      for (int32_t y = run.y1; y <= run.y2; ++y) api->layer_put_pixel(run.image, run.layer, at, y, &line[int64_t(y - run.y1) * 4]);
    } else {
      api->layer_get_row(run.image, run.layer, run.x1, at, run.x2, line.get());
      blinds_shift_line(line.get(), length, state.s, state.b);
      api->layer_put_row(run.image, run.layer, run.x1, at, run.x2, line.get());
    }
    state.next();
  }
}

namespace {

struct tradial {
  const tdeformsnapshot* snap;
  int32_t x1, y1, x2, y2, cx, cy, angular, radial, twirl;
  float twist;
};

void radial_pixelate_row(const void* effect, int32_t y, uint8_t* out) {
  const tradial& q = *static_cast<const tradial*>(effect);
  constexpr double pi = std::numbers::pi;
  for (int32_t x = q.x1; x <= q.x2; ++x) {
    float dx = float(x - q.cx), dy = float(y - q.cy);
    if (dx == 0.0f) dx = 0.01f;
    if (dy == 0.0f) dy = 0.01f;
    const float a = float(std::atan(double(dy / dx)) * 180.0 / pi);
    float full = a;
    if (dx > 0 && dy < 0) full = (90.0f - std::fabs(a)) + 270.0f;
    else if (dx < 0 && dy > 0) full = (90.0f - std::fabs(a)) + 90.0f;
    else if (dx < 0 && dy < 0) full = a + 180.0f;
    float angle = std::clamp(float(full * 2.8444f * 4.0f), 0.0f, 4095.0f);
    angle = angle / 11.4f;
    const int32_t r = round_int(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (q.twirl != 0) {
      angle = angle + float(r) * q.twist;
      if (angle > 359.0f) angle -= 360.0f;
    }
    const int32_t qa = (round_int(angle) / q.angular) * q.angular;
    const int32_t rq = q.radial > 0 ? (r / q.radial) * q.radial : r;
    const int32_t sx = std::clamp(q.cx + round_int(std::cos(qa * pi / 180.0) * rq), q.x1, q.x2);
    const int32_t sy = std::clamp(q.cy + round_int(std::sin(qa * pi / 180.0) * rq), q.y1, q.y2);
    std::memcpy(out + int64_t(x - q.x1) * 4, q.snap->at(sx - q.x1, sy - q.y1), 4);
  }
}

}  // namespace

void radial_pixelate_rows(tfxrun& run) {
  const int32_t rays = int32_t(std::max<intptr_t>(1, frame_option(run.api, 0, 72)));
  const int32_t circles = int32_t(std::max<intptr_t>(1, frame_option(run.api, 1, 40)));
  const int32_t pos_x = int32_t(frame_option(run.api, 3, 50));
  const int32_t pos_y = int32_t(frame_option(run.api, 4, 50));
  tradial q{};
  q.twirl = int32_t(frame_option(run.api, 2, 0));
  q.x1 = run.x1, q.y1 = run.y1, q.x2 = run.x2, q.y2 = run.y2;
  q.cx = run.x1 + round_int(double(float(run.width) / 100.0f) * pos_x);
  q.cy = run.y1 + round_int(double(float(run.height) / 100.0f) * pos_y);
  q.angular = std::max(1, 360 / rays);
  const int32_t ax = std::abs(q.x1 - q.cx) > q.x2 - q.cx ? std::abs(q.x1 - q.cx) : q.x2 - q.cx;
  const int32_t ay = std::abs(q.y1 - q.cy) > q.y2 - q.cy ? std::abs(q.y1 - q.cy) : q.y2 - q.cy;
  q.radial = round_int(std::sqrt(double(ax) * ax + double(ay) * ay)) / circles;
  q.twist = float(double(q.twirl) * std::numbers::pi / 180.0);
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  q.snap = &snap;
  deform_walk(run, &q, radial_pixelate_row);
}
