// Animated snow: flakes placed at random, drawn into each frame of a range, drifting sideways
// (turning at random) and falling at a speed that grows with their size, starting again at the
// top once they have passed the bottom.
#include <algorithm>

#include "effects/frame/plugin_helpers.h"
#include "effects/weather/weather_effects.h"
#include "os/rounding.h"

namespace {

// Fills a table with flakes at random places, then goes through the frames from start to end,
// drawing every flake and moving it one step after each frame. A flake's place in a frame thus
// builds on the frames before it, so the frames must be handled in rising order. The drawing reads
// one strip of the frame at a time into a shared row buffer, blends into it and puts it back. A
// stop is noticed between frames, not inside one.
void animated_flake(const tfxrun& run, uint8_t* row, int32_t frame, int32_t x, int32_t r, int32_t y, int32_t op) {
  // Scales the squared distance so that the fade reaches about 256 at the rim: for r = 4, s is
  // 0.0625, and a pixel at dx = 2, dy = 2 loses 8 / 0.0625 = 128. The floor of 0.01 takes effect
  // only at r = 1.
  const long double s = std::max((long double)(r * r) / 256, 0.01L);
  for (int32_t dy = -r; dy <= r; ++dy) {
    run.api->layer_get_row(run.image, frame, x - r, y + dy, x + r, row);
    for (int32_t dx = -r; dx <= r; ++dx) {
      const int32_t e = dx * dx + dy * dy;
      if (e >= r * r) continue;
      const int32_t a = std::max(0, op - round_int(e / s) - int32_t(frame_random(weather_frame, 64)));
      blend_over(run.api, row + int64_t(dx + r) * 4, 255, 255, 255, 255 - a);
    }
    run.api->layer_put_row(run.image, frame, x - r, y + dy, x + r, row);
  }
}

void animated_snow_frames(tfxrun& run) {
  const long double amount = frame_option(run.api, 0, 5);
  const int32_t size = std::max(1, int32_t(frame_option(run.api, 1, 4)));
  const int32_t op = percent_byte(int32_t(frame_option(run.api, 2, 100)));
  const int32_t start = int32_t(frame_option(run.api, 3, 1)), end = int32_t(frame_option(run.api, 4, 1));
  const int32_t speed = int32_t(frame_option(run.api, 5, 1));
  const int32_t shaking = std::max(1, int32_t(frame_option(run.api, 6, 2)));
  if (end < start || !run.api->composite_pixel) return;
  // Speed 1 gives a divisor of 1.0 and speed 10 gives 0.1, so a flake of radius 4 falls 4 or 40
  // rows per frame.
  const long double fall = (long double)(11 - speed) / 10;
  // Amount is flakes per thousand pixels: 5 on a 200 by 100 rectangle gives 100 flakes.
  const int64_t n = round_even_clamped(amount / 1000 * run.width * run.height, 0, INT32_MAX / 32);
  if (n < 1) return;
  thostblock<tsnowflake> flakes(run.api, n);
  // Holds 33 pixels of 4 bytes, the width 2r + 1 of a flake at radius 16. A larger limit on the
  // Size slider needs a larger buffer here.
  thostblock<uint8_t> row(run.api, int64_t(2 * 16 + 1) * 4);
  if (!flakes || !row) return;
  for (int64_t k = 0; k < n; ++k) {
    tsnowflake& f = flakes[k];
    f.x = run.x1 + int32_t(frame_random(weather_frame, uint32_t(run.x2 - run.x1)));
    f.y = float(run.y1 + int32_t(frame_random(weather_frame, uint32_t(run.y2 - run.y1))));
    f.radius = int32_t(frame_random(weather_frame, uint32_t(size))) + 1;
    f.direction = int32_t(frame_random(weather_frame, 2));
    f.fall_speed = float(f.radius / fall);
  }
  for (int32_t frame = start; frame <= end; ++frame) {
    if (effect_step(run, frame - start, end - start)) return;
    for (int64_t k = 0; k < n; ++k) {
      tsnowflake& f = flakes[k];
      animated_flake(run, row.get(), frame, f.x, f.radius, round_int(f.y), op);
      f.x += f.direction == 1 ? 1 : -1;
      if (frame_random(weather_frame, uint32_t(shaking)) == 0) f.direction = 1 - f.direction;
      // A flake that reaches a side stays in that column until its direction turns.
      f.x = std::clamp(f.x, run.x1, run.x2);
      f.y += f.fall_speed;
      // Waits until the flake's upper rim is below the rectangle, then puts its centre on the
      // first row, in the same column.
      if (f.y - f.radius > run.y2) f.y = float(run.y1);
    }
  }
}

}  // namespace

void weather_animated_snow(intptr_t n) { weather_worker<animated_snow_frames>(n); }
