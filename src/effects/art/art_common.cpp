// The artistic plug-in's canvas, row cache access and soft dab (see art_common.h).
#include "effects/art/art_common.h"

#include <algorithm>

#include "os/rounding.h"

// The cached row begins at x1, so x must already lie in x1..x2. A later row request may evict this
// row, so callers copy the pixel before they touch others.
uint8_t* art_pixel(tartcache& c, const tfxrun& run, int32_t x, int32_t y) {
  uint8_t* row = sdk_cache_row(c.cache, y, run.x1, run.x2);
  return row + int64_t(x - run.x1) * 4;
}

void art_blank_canvas(const tfxrun& run, tartsnapshot& snapshot, uint8_t* row, const uint8_t* canvas) {
  const int64_t bytes = int64_t(run.width) * 4;
  for (int32_t y = run.y1; y <= run.y2; ++y) {
    uint8_t* line = snapshot.pixels.get() + int64_t(y - run.y1) * bytes;
    run.api->layer_get_row(run.image, run.layer, run.x1, y, run.x2, line);
    // The whole row is copied first so that the fourth byte survives when the canvas colour
    // overwrites the other three.
    std::copy(line, line + bytes, row);
    for (int32_t i = 0; i < run.width; ++i) std::copy(canvas, canvas + 3, row + int64_t(i) * 4);
    run.api->layer_put_row(run.image, run.layer, run.x1, y, run.x2, row);
  }
}

void art_soft_dab(tartcache& c, const tfxrun& run, int32_t cx, int32_t cy, int32_t s, const uint8_t* colour,
                  tartedge edge, int32_t noise) {
  if (s < 1) return;
  // Scales the squared distance to 0..256: with s = 4 the unit is 0.0625, so d2 = 4 gives 64.
  const long double unit = (long double)(int64_t(s) * s) / 256.0L;
  for (int32_t dy = -s; dy <= s; ++dy) {
    uint8_t* row = sdk_cache_row(c.cache, cy + dy, run.x1, run.x2);
    if (!row) return;
    for (int32_t dx = -s; dx <= s; ++dx) {
      const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy;
      if (d2 >= int64_t(s) * s) continue;
      int32_t x = cx + dx;
      if (edge == tartedge::skip && (x < run.x1 || x > run.x2)) continue;
      // With clamp, several columns can blend into the same edge pixel, one after another.
      x = std::clamp(x, run.x1, run.x2);
      int32_t t = round_int((long double)d2 / unit);
      if (noise >= 0) t += int32_t(frame_random(art_frame, 192)) + noise;
      // The cap is needed even without noise, since rounding can reach 256: s = 33 with d2 = 1088
      // gives 255.76.
      t = std::min(t, 255);
      uint8_t* p = row + int64_t(x - run.x1) * 4;
      int32_t r = 0, g = 0, b = 0, tr = 0;
      run.api->composite_pixel(p[0], p[1], p[2], p[3], colour[0], colour[1], colour[2], t, &r, &g, &b, &tr);
      p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(tr);
    }
  }
}
