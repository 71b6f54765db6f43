// Snow and Rain: white flakes (discs fading with the square of the distance, roughened per pixel)
// drawn through a write-back row cache, and white streaks running one row down and one column
// aside per pixel, growing from clear at their start towards the opacity at their end.
#include <algorithm>

#include "effects/frame/plugin_helpers.h"
#include "effects/weather/weather_effects.h"
#include "os/rounding.h"

namespace {

// Walks the rectangle pixel by pixel and lets a random draw decide whether a flake or a streak
// starts there, with a random size up to the chosen one. Snow blends its discs into rows held by a
// cache, which must be opened before the first flake and closed after the last. Rain reads and
// writes single layer pixels instead. Later flakes and streaks blend over earlier ones, since both
// work on the layer's current contents.
void snow_flake(const tfxrun& run, tsdkrowcache& cache, int32_t x, int32_t y, int32_t r, int32_t op) {
  const long double s = std::max((long double)(r * r) / 256, 0.01L);
  for (int32_t dy = -r; dy <= r; ++dy) {
    uint8_t* row = sdk_cache_row(cache, y + dy, run.x1, run.x2);
    if (!row) continue;
    for (int32_t dx = -r; dx <= r; ++dx) {
      const int32_t e = dx * dx + dy * dy;
      if (e >= r * r) continue;
      const int32_t a = std::max(0, op - round_int(e / s) - int32_t(frame_random(weather_frame, 64)));
      // Keeps the write inside the cached row: parts of a flake that pass a side land on the edge
      // pixel. With x at run.x1, the offsets -2, -1 and 0 all go to column 0.
      uint8_t* p = row + int64_t(std::clamp(x + dx - run.x1, 0, run.width - 1)) * 4;
      blend_over(run.api, p, 255, 255, 255, 255 - a);
    }
  }
}

void snow_rows(tfxrun& run) {
  const int32_t amount = int32_t(frame_option(run.api, 0, 75));
  const int32_t size = std::max(1, int32_t(frame_option(run.api, 1, 4)));
  const int32_t op = percent_byte(int32_t(frame_option(run.api, 2, 100)));
  tsdkrowcache cache;
  // The largest flake spans 2 * size + 1 rows, so the cache is asked for that many.
  if (!run.api->composite_pixel || !sdk_cache_open(cache, run.api, run.image, run.layer, 2 * size + 1, run.width, false))
    return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    // Leaves the loop with break, not return, so that the cache is still closed after a stop.
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) break;
    // Each pixel starts a flake with a chance of 1 in 1001 - 10 * amount: 1 in 251 at 75, and
    // every pixel at 100. The lower bound of 1 keeps the range valid for larger amounts.
    for (int32_t x = run.x1; x <= run.x2; ++x)
      if (frame_random(weather_frame, uint32_t(std::max(1, 1001 - 10 * amount))) == 0)
        snow_flake(run, cache, x, y, int32_t(frame_random(weather_frame, uint32_t(size))) + 1, op);
  }
  sdk_cache_close(cache);
}

void rain_streak(const tfxrun& run, int32_t x, int32_t y, int32_t length, int32_t t0, bool leftwards) {
  long double v = 0;
  const long double step = 256.0L / length;
  int32_t offset = 0;
  for (int32_t p = 0; p < length; ++p) {
    // Transparency falls from clear along the streak: with length 4 and t0 = 0 it is 255, 191,
    // 127, 63. The cap is needed once t0 is above 0, as the sum then starts beyond 255. A streak
    // of length 1 has only the clear pixel.
    const int32_t t = std::min(255, t0 + 255 - round_int(v));
    uint8_t pixel[4];
    run.api->layer_get_pixel(run.image, run.layer, x + offset, y + p, pixel);
    blend_over(run.api, pixel, 255, 255, 255, t);
    run.api->layer_put_pixel(run.image, run.layer, x + offset, y + p, pixel);
    v += step;
    offset += leftwards ? -1 : 1;
  }
}

void rain_rows(tfxrun& run) {
  const int32_t amount = int32_t(frame_option(run.api, 0, 10));
  const int32_t size = std::max(1, int32_t(frame_option(run.api, 1, 4)));
  const int32_t t0 = 255 - percent_byte(int32_t(frame_option(run.api, 2, 100)));
  // Value 1 is the first entry of the Direction list, "right to left"; the column offset then goes
  // down by one per row.
  const bool leftwards = frame_option(run.api, 3, 1) == 1;
  if (!run.api->layer_put_pixel || !run.api->composite_pixel) return;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    if (effect_step(run, y - run.y1, run.y2 - run.y1)) return;
    // The chance here is 1 in 101 - amount: 1 in 91 at 10, and every pixel at 100.
    for (int32_t x = run.x1; x <= run.x2; ++x)
      if (frame_random(weather_frame, uint32_t(std::max(1, 101 - amount))) == 0)
        rain_streak(run, x, y, int32_t(frame_random(weather_frame, uint32_t(size))) + 1, t0, leftwards);
  }
}

}  // namespace

void weather_snow(intptr_t n) { weather_worker<snow_rows>(n); }
void weather_rain(intptr_t n) { weather_worker<rain_rows>(n); }
